/*
 * Turns the stored name bytes of an old-format header into one UTF-8 path with '/' separators.
 * DecodeRar4Name picks the stored form from the Unicode flag and the first zero byte, then uses
 * the compact UTF-16 decoder or the native-bytes path. The decoder rebuilds the UTF-16 units
 * first, because its runs are addressed by unit index, and converts them to UTF-8 afterwards.
 */
#include "Rar4Name.h"

#include <algorithm>
#include <cstdint>

#include "Utf8.h"

namespace unrar {

namespace {

void AppendNative(std::string& out, std::string_view bytes) {
  if (IsValidUtf8(bytes)) out.append(bytes);
  else AppendCp437(out, bytes);
}

// The compact form stores UTF-16 units as a stream of 2-bit opcodes: a unit
// with high byte 0, a unit with the shared high byte, a full 16-bit unit, or
// a run copied from the 8-bit name (optionally with a correction added).
void AppendCompactUnicode(std::string& out, std::string_view ascii, std::string_view encoded) {
  const auto* enc = reinterpret_cast<const uint8_t*>(encoded.data());
  const size_t encSize = encoded.size();
  const size_t maxUnits = ascii.size() + encSize;  // a run cannot produce more than the 8-bit name holds
  std::u16string units;
  units.reserve(std::min<size_t>(maxUnits, 1024));

  auto asciiAt = [&](size_t i) -> uint8_t { return i < ascii.size() ? static_cast<uint8_t>(ascii[i]) : 0; };

  size_t pos = 0;
  if (encSize == 0) return;
  // The shared high byte comes first, so a lone byte yields no units and the caller falls back to
  // the 8-bit name.
  const uint8_t highByte = enc[pos++];
  unsigned flags = 0;
  int flagBits = 0;
  while (pos < encSize && units.size() < maxUnits) {
    if (flagBits == 0) {
      flags = enc[pos++];
      flagBits = 8;
      if (pos >= encSize) break;
    }
    // Opcodes are taken from the top bits down: 0x1B holds 0, 1, 2, 3 in that order. pos < encSize
    // holds here, so each case may read one byte unchecked.
    switch (flags >> 6) {
      case 0:
        units.push_back(enc[pos++]);
        break;
      case 1:
        units.push_back(static_cast<char16_t>(enc[pos++] | (highByte << 8)));
        break;
      case 2:
        if (pos + 1 >= encSize) { pos = encSize; break; }
        units.push_back(static_cast<char16_t>(enc[pos] | (enc[pos + 1] << 8)));
        pos += 2;
        break;
      case 3: {
        unsigned length = enc[pos++];
        if (length & 0x80) {
          if (pos >= encSize) break;
          uint8_t correction = enc[pos++];
          // The copy starts at the index of the next output unit, not at a cursor of its own.
          // Length byte 0x83 gives 3 + 2 = 5 units.
          for (length = (length & 0x7F) + 2; length > 0 && units.size() < maxUnits; --length) {
            uint8_t low = static_cast<uint8_t>(asciiAt(units.size()) + correction);
            units.push_back(static_cast<char16_t>(low | (highByte << 8)));
          }
        } else {
          for (length += 2; length > 0 && units.size() < maxUnits; --length)
            units.push_back(asciiAt(units.size()));
        }
        break;
      }
    }
    flags = (flags << 2) & 0xFF;
    flagBits -= 2;
  }

  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    // Plain runs past the end of the 8-bit name yield zero units; the name ends at the first one.
    if (cp == 0) break;
    AppendUtf8(out, cp);
  }
}

}  // namespace

void DecodeRar4Name(std::string_view stored, bool unicodeFlag, std::string& out) {
  out.clear();
  size_t zero = stored.find('\0');
  if (unicodeFlag && zero != std::string_view::npos) {
    AppendCompactUnicode(out, stored.substr(0, zero), stored.substr(zero + 1));
    if (out.empty()) AppendNative(out, stored.substr(0, zero));
  } else {
    AppendNative(out, stored.substr(0, zero));
  }
  // Done on the UTF-8 result, where byte 0x5C cannot be part of a multibyte character.
  std::replace(out.begin(), out.end(), '\\', '/');
}

}  // namespace unrar
