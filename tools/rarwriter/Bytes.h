// Little-endian and vint encoding into a byte string: every header is built in
// memory this way, then checksummed and written in one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rarwriter {

inline void PutLe16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

inline void PutLe32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutByte(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }

// RAR5 vint; minWidth pads with 0x80 continuation bytes, as archivers do for
// fields they patch later.
inline void PutVint(std::string& out, uint64_t v, size_t minWidth = 0) {
  size_t written = 0;
  do {
    uint8_t b = v & 0x7F;
    v >>= 7;
    ++written;
    if (v != 0 || written < minWidth) b |= 0x80;
    out.push_back(static_cast<char>(b));
  } while (v != 0 || written < minWidth);
}

inline size_t VintSize(uint64_t v) {
  size_t n = 1;
  while (v >>= 7) ++n;
  return n;
}

inline void SetLe16(std::string& buf, size_t at, uint16_t v) {
  buf[at] = static_cast<char>(v & 0xFF);
  buf[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace rarwriter
