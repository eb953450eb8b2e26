// Small UTF-8 helpers for entry names: validation, encoding code points,
// code page 437 for old DOS names, and cutting on a character boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace unrar {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Assigns bytes that should be UTF-8; each byte of a malformed sequence becomes U+FFFD.
void AssignUtf8Lossy(std::string& out, std::string_view bytes);

// Appends the UTF-8 form of a code point; invalid ones become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Appends bytes read as code page 437 (the DOS OEM code page).
void AppendCp437(std::string& out, std::string_view bytes);

// The longest prefix of at most maxBytes that ends on a character boundary.
size_t Utf8PrefixLength(std::string_view text, size_t maxBytes);

}  // namespace unrar
