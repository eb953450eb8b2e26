// The RAR 2.0 LZ format's slot tables: what a length or distance symbol
// stands for (its base and the count of extra bits after it). Format facts,
// shared by the decoder and by the test writer's encoder so the two cannot
// drift apart.
#pragma once

#include <cstdint>

namespace unrar::rar20 {

inline constexpr uint8_t kLengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                            24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
inline constexpr uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                            2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Distance slots: 4 plain distances, then pairs per extra bit up to 15, then
// slots of 16 extra bits each; the last one reaches exactly the 1 MiB window.
struct DistanceSlots {
  uint32_t base[48];
  uint8_t bits[48];
};
inline constexpr DistanceSlots kDistance = [] {
  DistanceSlots slots{};
  uint32_t base = 0;
  for (unsigned s = 0; s < 48; ++s) {
    const unsigned bits = s < 4 ? 0 : s < 36 ? s / 2 - 1 : 16;
    slots.base[s] = base;
    slots.bits[s] = static_cast<uint8_t>(bits);
    base += uint32_t{1} << bits;
  }
  return slots;
}();
static_assert(kDistance.base[47] + (1u << 16) == uint32_t{1} << 20);

// Symbols 261..268: short matches of length 2.
inline constexpr uint8_t kShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
inline constexpr uint8_t kShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

}  // namespace unrar::rar20
