/*
 * Validates, repairs, encodes and cuts text held as bytes. SequenceLength alone judges what is
 * well formed: IsValidUtf8 walks a string by the lengths it returns, and AssignUtf8Lossy copies by
 * them and replaces what it refuses. Replacement characters and code page 437 bytes above ASCII
 * are both written through AppendUtf8. Utf8PrefixLength looks only at continuation bits and
 * validates nothing.
 */
#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace unrar {

namespace {

// Indexed by byte minus 0x80, so the order of the entries is the mapping: byte 0x80 gives U+00C7,
// byte 0xFF gives U+00A0.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence starting at p[0], or 0 when it is malformed.
size_t SequenceLength(const unsigned char* p, size_t available) {
  // Read before available is looked at, so available must be at least 1; the loops of both callers
  // see to that.
  unsigned char c = p[0];
  if (c < 0x80) return 1;
  size_t length;
  char32_t cp;
  // C0 and C1 are left out because they could only start overlong forms of ASCII, which is why
  // two-byte results need no range check below.
  if (c >= 0xC2 && c <= 0xDF) { length = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { length = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { length = 4; cp = c & 0x07; }
  else return 0;
  if (available < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    if (!IsContinuation(p[k])) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  // ED A0 80 comes to 0xD800, a surrogate, and E0 80 80 to 0, an overlong form.
  if (length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
  if (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    // Names are mostly ASCII, checked here for every header of a listing:
    // eight such bytes at a time.
    if (size - i >= 8) {
      uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      // With no high bit set all eight bytes are ASCII, whatever the machine's byte order. A word
      // that fails advances by one sequence, then the test is tried again.
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    size_t length = SequenceLength(p + i, size - i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AssignUtf8Lossy(std::string& out, std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    out.assign(bytes);
    return;
  }
  out.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    size_t length = SequenceLength(p + i, bytes.size() - i);
    if (length == 0) {
      AppendUtf8(out, 0xFFFD);
      // Advancing a single byte keeps a valid character that follows the bad ones: E2 82 41 gives
      // two U+FFFD, then "A".
      ++i;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendCp437(std::string& out, std::string_view bytes) {
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) out.push_back(ch);
    else AppendUtf8(out, kCp437High[c - 0x80]);
  }
}

size_t Utf8PrefixLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  // text[cut] is the first byte left out. For 61 C3 A9 and maxBytes 2 that is A9, a continuation
  // byte, so cut drops to 1 and C3 is left out too.
  size_t cut = maxBytes;
  // Step back over continuation bytes to the start of the character that would be split.
  while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
  return cut;
}

}  // namespace unrar
