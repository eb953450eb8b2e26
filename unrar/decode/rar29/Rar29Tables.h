// The RAR 2.9 LZ format's slot tables: what a length or distance symbol
// stands for (its base and the count of extra bits after it). Format facts,
// shared by the decoder and by the test writer's encoder so the two cannot
// drift apart.
#pragma once

#include <cstdint>

namespace unrar::rar29 {

inline constexpr uint8_t kLengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                            24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
inline constexpr uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                            2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

struct DistanceSlots {
  uint32_t base[60];
  uint8_t bits[60];
};
constexpr DistanceSlots MakeDistanceSlots() {
  DistanceSlots t{};
  constexpr uint8_t counts[19] = {4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 14, 0, 12};
  unsigned slot = 0;
  uint32_t base = 0;
  for (unsigned bits = 0; bits < 19; ++bits)
    for (unsigned k = 0; k < counts[bits]; ++k, ++slot) {
      t.base[slot] = base;
      t.bits[slot] = static_cast<uint8_t>(bits);
      base += 1u << bits;
    }
  return t;
}
inline constexpr DistanceSlots kDistance = MakeDistanceSlots();
static_assert(kDistance.base[59] == 3932160 && kDistance.bits[59] == 18 && kDistance.base[48] == 1048576);

// Symbols 263..270: short matches of length 2.
inline constexpr uint8_t kShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
inline constexpr uint8_t kShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

}  // namespace unrar::rar29
