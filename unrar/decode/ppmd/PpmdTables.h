// The fixed numbers of PPMd variant H: what a fresh model starts from and
// how its escape estimates are indexed. Coder and decoder must agree on
// every one of them.
#pragma once

#include <cstdint>

namespace unrar::ppmd {

inline constexpr unsigned kFreqCeiling = 124;  // a frequency above this halves the table
inline constexpr uint32_t kBinaryTotal = 1u << 14;

// Binary-context probabilities start at 2^14 - kBinaryStart[k] / (f + 2).
inline constexpr uint16_t kBinaryStart[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3, 0x64A1, 0x5ABC, 0x6632, 0x6051};
// The escape share a binary context passes on, by its probability / 1024.
inline constexpr uint8_t kEscapeSeed[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};

struct ByteTables {
  uint8_t highBits[256];     // 8 from symbol 0x40 up
  uint8_t suffixColumn[256];  // binary column by the suffix's symbol count - 1
  uint8_t escapeRow[256];     // escape-estimate row by unmasked symbols - 1
};

constexpr ByteTables MakeByteTables() {
  ByteTables t{};
  for (unsigned i = 0; i < 256; ++i) {
    t.highBits[i] = i >= 0x40 ? 8 : 0;
    t.suffixColumn[i] = i == 0 ? 0 : i == 1 ? 2 : i <= 10 ? 4 : 6;
  }
  // Rows 0..3 once each, then row r for r - 2 counts in a row; the last
  // row takes whatever is left.
  unsigned i = 0;
  for (; i < 4; ++i) t.escapeRow[i] = static_cast<uint8_t>(i);
  for (unsigned row = 4; i < 256; ++row)
    for (unsigned k = 0; k < row - 2 && i < 256; ++k) t.escapeRow[i++] = static_cast<uint8_t>(row);
  return t;
}

inline constexpr ByteTables kByteTables = MakeByteTables();
static_assert(kByteTables.escapeRow[255] == 24);
static_assert(kByteTables.escapeRow[233] == 23 && kByteTables.escapeRow[234] == 24);

}  // namespace unrar::ppmd
