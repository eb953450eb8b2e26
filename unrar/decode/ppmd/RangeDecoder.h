// The carry-less range decoder RAR pairs with its PPMd model: 32-bit
// arithmetic, renormalised a byte at a time when the top byte settles or the
// range falls below 2^15.
//
// A damaged stream can drive the range to zero; the decoder then stops
// consuming and reports Failed() rather than dividing by zero or looping.
#pragma once

#include <cstdint>

#include "decode/ppmd/ByteFeed.h"

namespace unrar::ppmd {

class RangeDecoder {
public:
  static constexpr uint32_t kTop = 1u << 24;
  static constexpr uint32_t kBottom = 1u << 15;

  // Takes the four bytes that open a PPMd block.
  bool Init(ByteFeed& feed);

  // The position of the next symbol inside [0, total).
  uint32_t Threshold(uint32_t total) {
    range_ /= total;
    if (range_ == 0) {
      failed_ = true;
      range_ = 1;  // keeps the next renormalisation finite
      return 0;
    }
    return (code_ - low_) / range_;
  }
  void Decode(uint32_t start, uint32_t size) {
    low_ += start * range_;
    range_ *= size;
    if ((low_ ^ (low_ + range_)) < kTop || range_ < kBottom) Normalize();
  }
  // One binary decision with probability size0 / 2^14 for 0.
  unsigned DecodeBit(uint32_t size0) {
    uint32_t v = Threshold(1u << 14);
    if (v < size0) {
      Decode(0, size0);
      return 0;
    }
    Decode(size0, (1u << 14) - size0);
    return 1;
  }
  bool Failed() const { return failed_; }
  // The value sits at the very bottom of the interval: what a coder leaves
  // that stopped after the last symbol.
  bool AtIntervalStart() const { return code_ == low_; }

private:
  void Normalize();

  ByteFeed* feed_ = nullptr;
  uint32_t low_ = 0;
  uint32_t range_ = 0;
  uint32_t code_ = 0;
  bool failed_ = false;
};

}  // namespace unrar::ppmd
