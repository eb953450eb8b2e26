#include "Rar50Filter.h"

#include <cstring>

namespace unrar::rar50 {
namespace {

uint32_t Load32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }
void Store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// The encoder stored each channel's bytes together as differences; put
// them back in their interleaved places.
void UndoDelta(uint8_t* data, uint32_t length, unsigned channels, std::vector<uint8_t>& scratch) {
  scratch.assign(data, data + length);
  const uint8_t* in = scratch.data();
  for (unsigned c = 0; c < channels; ++c) {
    uint8_t previous = 0;
    for (uint32_t j = c; j < length; j += channels) {
      previous = static_cast<uint8_t>(previous - *in++);
      data[j] = previous;
    }
  }
}

// CALL (and JMP) operands were turned into absolute targets, modulo 16 MiB,
// to make repeated calls of one function alike.
void UndoX86(uint8_t* data, uint32_t length, uint64_t entryOffset, bool jumpsToo) {
  constexpr uint32_t kFileSize = 0x1000000;
  for (uint32_t i = 0; i + 4 < length;) {
    const uint8_t op = data[i++];
    if (op != 0xE8 && !(jumpsToo && op == 0xE9)) continue;
    const uint32_t offset = static_cast<uint32_t>((entryOffset + i) % kFileSize);
    uint32_t address = Load32(data + i);
    if (address & 0x80000000u) {
      if (((address + offset) & 0x80000000u) == 0) address += kFileSize;
    } else if (address < kFileSize) {
      address -= offset;
    }
    Store32(data + i, address);
    i += 4;
  }
}

// BL instructions: the 24-bit word offset was made absolute.
void UndoArm(uint8_t* data, uint32_t length, uint64_t entryOffset) {
  for (uint32_t i = 0; i + 3 < length; i += 4) {
    if (data[i + 3] != 0xEB) continue;
    const uint32_t target = Load32(data + i) & 0xFFFFFF;
    const uint32_t value = target - static_cast<uint32_t>((entryOffset + i) / 4);
    Store32(data + i, (value & 0xFFFFFF) | 0xEB000000u);
  }
}

}  // namespace

void Rar50Filter::Apply(uint8_t* data, std::vector<uint8_t>& scratch) const {
  switch (type) {
    case FilterType::Delta: UndoDelta(data, length, channels, scratch); break;
    case FilterType::E8: UndoX86(data, length, entryOffset, false); break;
    case FilterType::E8E9: UndoX86(data, length, entryOffset, true); break;
    case FilterType::Arm: UndoArm(data, length, entryOffset); break;
  }
}

}  // namespace unrar::rar50
