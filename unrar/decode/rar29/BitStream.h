// The packed bytes of a RAR 2.9 entry as one MSB-first bit stream, pulled
// from the PackedSource in large reads. Valid bits sit at the top of a
// 64-bit word; refills load eight bytes at a time.
//
// Past the end of the data the stream reads zeros and counts them, so a
// decoder can peek ahead freely; Overrun() tells whether any of those
// zeros were actually consumed, which means the data was truncated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "decode/PackedSource.h"
#include "decode/ppmd/ByteFeed.h"

namespace unrar::rar29 {

class BitStream final : public ppmd::ByteFeed {
public:
  BitStream();

  // Starts reading a new entry's data.
  void Start(PackedSource& source);

  // At least 57 valid bits afterwards (zeros past the end).
  void Refill() {
    if (end_ - next_ >= 8) {
      word_ |= LoadBigEndian(next_) >> count_;
      next_ += (63 - count_) >> 3;
      count_ |= 56;
    } else {
      RefillSlow();
    }
  }
  unsigned Available() const { return count_; }
  uint32_t Peek(unsigned n) const { return static_cast<uint32_t>(word_ >> (64 - n)); }  // 1 <= n <= 32, n <= Available()
  void Skip(unsigned n) {
    word_ <<= n;
    count_ -= n;
  }
  // Up to 32 bits; n may be 0.
  uint32_t Bits(unsigned n) {
    if (n == 0) return 0;
    if (count_ < n) Refill();
    uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
  // Drops what is left of the current byte.
  void AlignToByte() { Skip(count_ & 7); }
  uint8_t NextByte() override { return static_cast<uint8_t>(Bits(8)); }

  // Zeros past the end of the data were consumed, not just peeked.
  bool Overrun() const { return phantom_ * 8 > count_; }
  // A negated RAR_* result from the source, or 0.
  long SourceError() const { return sourceError_; }

private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  static constexpr std::size_t kPadding = 16;

  static uint64_t LoadBigEndian(const uint8_t* p) {
    uint64_t v;
    __builtin_memcpy(&v, p, 8);
    return __builtin_bswap64(v);
  }
  void RefillSlow();
  void FillBuffer();

  std::unique_ptr<uint8_t[]> buffer_;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t word_ = 0;
  unsigned count_ = 0;
  std::size_t phantom_ = 0;  // zero bytes fed past the end
  PackedSource* source_ = nullptr;
  bool sourceDone_ = true;
  long sourceError_ = 0;
};

}  // namespace unrar::rar29
