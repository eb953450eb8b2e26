// UTF-8 (the framework's 8-bit text) to and from the UTF-16 of the W calls.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
// Overwrites the characters so a secret does not linger in freed memory.
void Wipe(std::string& text);
void Wipe(std::wstring& text);

}  // namespace platform::win32
