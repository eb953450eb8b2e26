// Entry names of RAR 1.5-4.x file headers, turned into UTF-8 with '/' separators.
//
// Three stored forms exist: with the Unicode flag either plain UTF-8 (no zero
// byte) or an 8-bit name, a zero byte and a compact UTF-16 encoding relative
// to it; without the flag the archiver's native bytes, kept when they are
// valid UTF-8 (Unix archivers) and read as code page 437 otherwise (DOS/Windows OEM).
#pragma once

#include <string>
#include <string_view>

namespace unrar {

void DecodeRar4Name(std::string_view stored, bool unicodeFlag, std::string& out);

}  // namespace unrar
