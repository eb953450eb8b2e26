// The six standard RAR 2.9 filters as native code. Each undoes what the
// archiver did to a block before compressing it; none of them reads or
// writes outside the block and its output buffer.
#pragma once

#include <cstdint>

#include "decode/rar29/FilterKind.h"

namespace unrar::rar29 {

struct FilterRegisters {
  uint32_t r[7] = {};  // R0..R6 as the announcement set them
};

class FilterTransform {
public:
  // Largest block any of them takes: the filter memory less its data areas.
  static constexpr uint32_t kMaxBlock = 0x3C000;

  // Filters `size` bytes of `data` whose first byte sits at `entryOffset`
  // in the entry's output. The result is either `data` itself (changed in
  // place) or `spare` (which has room for `size` bytes). nullptr when the
  // registers describe a block the filter cannot take (damaged stream).
  static const uint8_t* Run(FilterKind kind, const FilterRegisters& regs, uint8_t* data, uint32_t size,
                            uint32_t entryOffset, uint8_t* spare);

private:
  static bool X86(uint8_t* data, uint32_t size, uint32_t entryOffset, bool jumpsToo);
  static bool Itanium(uint8_t* data, uint32_t size, uint32_t entryOffset);
  static bool Delta(const uint8_t* in, uint8_t* out, uint32_t size, uint32_t channels);
  static bool Rgb(const uint8_t* in, uint8_t* out, uint32_t size, uint32_t stride, uint32_t redOffset);
  static bool Audio(const uint8_t* in, uint8_t* out, uint32_t size, uint32_t channels);
};

}  // namespace unrar::rar29
