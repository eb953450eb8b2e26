// One of RAR 1.5's adaptive byte tables: a coded index names a slot, and
// the slot's byte moves towards the front the more often it is named, so
// that frequent bytes keep short indices. Slots are kept in groups of equal
// use counts, highest first; a lookup swaps the slot to the front of its
// group and counts it once more.
#pragma once

#include <cstdint>

namespace unrar::rar15 {

class RankTable {
public:
  enum class Start { Descending, Ascending, AscendingSpread };

  explicit RankTable(Start start = Start::Ascending) { Reset(start); }

  void Reset(Start start) {
    for (unsigned i = 0; i < 256; ++i) {
      const unsigned byte = start == Start::Descending ? (256 - i) & 0xFF : i;
      slots_[i] = static_cast<uint16_t>(byte << 8);
      groupStart_[i] = 0;
    }
    if (start == Start::AscendingSpread) Spread();
  }

  // The byte in slot `index` (0..255); a count reaching `limit` first
  // spreads all counts out again.
  uint8_t Lookup(unsigned index, unsigned limit) {
    index &= 0xFF;
    uint16_t value = slots_[index];
    if ((value & 0xFF) >= limit) {
      Spread();
      value = slots_[index];
    }
    const unsigned count = value & 0xFF;
    const unsigned front = groupStart_[count]++ & 0xFF;
    slots_[index] = slots_[front];
    slots_[front] = static_cast<uint16_t>(value + 1);
    return static_cast<uint8_t>(value >> 8);
  }

private:
  // Counts 7 down to 0 in eight groups of 32 slots, bytes where they are.
  void Spread() {
    for (unsigned i = 0; i < 256; ++i) {
      slots_[i] = static_cast<uint16_t>((slots_[i] & 0xFF00) | (7 - i / 32));
      groupStart_[i] = 0;
    }
    for (unsigned count = 0; count < 7; ++count) groupStart_[count] = static_cast<uint16_t>((7 - count) * 32);
  }

  uint16_t slots_[256];       // byte << 8 | use count
  uint16_t groupStart_[256];  // by count: the first slot with it
};

}  // namespace unrar::rar15
