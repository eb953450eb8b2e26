// The transforms a RAR 5.0 stream may ask for on a block of its output:
// byte deltas over interleaved channels, x86 call/jump targets made
// relative again, and ARM branch targets likewise. The stream declares
// them (type, block start and length); the decoder queues them and hands
// each block here once it is fully decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace unrar::rar50 {

enum class FilterType : uint8_t { Delta = 0, E8 = 1, E8E9 = 2, Arm = 3 };

struct Rar50Filter {
  static constexpr uint32_t kMinLength = 4;
  static constexpr uint32_t kMaxLength = 0x400000;

  FilterType type = FilterType::Delta;
  unsigned channels = 0;   // Delta only
  uint64_t start = 0;      // absolute position in the decoded stream
  uint32_t length = 0;
  uint64_t entryOffset = 0;  // start, counted from the entry's first byte

  // Transforms `data` (the block, `length` bytes) in place; `scratch` is
  // working room the delta transform needs.
  void Apply(uint8_t* data, std::vector<uint8_t>& scratch) const;
};

}  // namespace unrar::rar50
