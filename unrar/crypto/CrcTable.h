// The CRC-32 table (reflected polynomial 0xEDB88320), which the ciphers of
// RAR 1.5 and 2.0 use as a source of key material.
#pragma once

#include <array>
#include <cstdint>

namespace unrar {

inline constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

}  // namespace unrar
