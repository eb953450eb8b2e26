// The carry-less range decoder RAR pairs with its PPMd model: 32-bit
// arithmetic, renormalised a byte at a time when the top byte settles or the
// range falls below 2^15.
//
// Bytes come straight from the entry's input buffer, borrowed from its
// StreamBits at the block's first byte: the common step is a compare and a
// load; only the end of the held bytes goes out of line, to read on or, past
// the data's end, to feed zeros and remember that it did. A damaged stream
// can also drive the range to zero; the decoder then keeps the range finite
// and says so. Both show as Broken(), which callers check where a decision
// depends on what was decoded: what comes out of a broken decoder before
// that is bounded junk, never a hang or a division by zero.
#pragma once

#include <cstdint>

#include "decode/StreamBits.h"

namespace unrar::ppmd {

class RangeDecoder {
public:
  static constexpr uint32_t kTop = 1u << 24;
  static constexpr uint32_t kBottom = 1u << 15;

  // Takes the four bytes that open a PPMd block, from `stream`'s next whole
  // byte on. False for a code no coder writes.
  bool Init(StreamBits& stream);
  // Hands the stream back to its bit reader after the last byte taken.
  // RAR_SUCCESS or the source's error.
  int Release() { return stream_->Resume(next_); }

  // The position of the next symbol inside [0, total).
  uint32_t Threshold(uint32_t total) {
    range_ /= total;
    if (range_ == 0) [[unlikely]] {
      broken_ = true;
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
  // The range collapsed, or bytes past the data's end were taken.
  bool Broken() const { return broken_; }
  // The value sits at the very bottom of the interval: what a coder leaves
  // that stopped after the last symbol.
  bool AtIntervalStart() const { return code_ == low_; }
  // No byte of the data is left to take.
  bool AtDataEnd();

private:
  void Normalize();
  // Whether the interval needs another byte, narrowing a small range that
  // straddles a top-byte boundary down to the boundary first.
  bool WantsByte();
  uint8_t TakeByte() {
    if (next_ != end_) [[likely]] return *next_++;
    return TakeByteAtEnd();
  }
  uint8_t TakeByteAtEnd();

  StreamBits* stream_ = nullptr;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint32_t low_ = 0;
  uint32_t range_ = 0;
  uint32_t code_ = 0;
  bool broken_ = false;
};

}  // namespace unrar::ppmd
