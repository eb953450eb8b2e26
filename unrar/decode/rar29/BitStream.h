// The packed bytes of a RAR 2.9 entry as one MSB-first bit stream, pulled
// from the PackedSource in large reads into a buffer its owner provides.
// Valid bits sit at the top of a 64-bit word; refills load eight bytes at a
// time. The reading vocabulary is BitInput's: Refill, Peek, Skip, Read (held
// bits only), ReadSlow (refills first), Held.
//
// A BitStream is a cursor over that buffer and may be copied, so a hot loop
// can read through a local copy (no store into the window can alias it) and
// write it back on exit.
//
// Past the end of the data the stream reads zeros and counts them, so a
// decoder can peek ahead freely; Overrun() tells whether any of those
// zeros were actually consumed, which means the data was truncated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stream/PackedSource.h"
#include "decode/ppmd/ByteFeed.h"

namespace unrar::rar29 {

class BitStream final : public ppmd::ByteFeed {
public:
  // The buffer Start() needs: this many bytes, owned by the caller.
  static constexpr std::size_t kBufferSize = 1 << 16;
  static constexpr std::size_t kPadding = 16;
  static constexpr std::size_t kStorage = kBufferSize + kPadding;

  // Starts reading a new entry's data into `storage` (kStorage bytes).
  void Start(PackedSource& source, uint8_t* storage);

  // At least 57 held bits afterwards (zeros past the end).
  void Refill() {
    if (CanRefillFast()) [[likely]] {
      RefillFast();
    } else {
      RefillSlow();
    }
  }
  // The branch-free refill, legal while CanRefillFast(). A hot loop over a
  // local copy uses these two and sends the rare slow refill through its
  // owner's copy, so that the local's address never escapes.
  bool CanRefillFast() const { return end_ - next_ >= 8; }
  void RefillFast() {
    word_ |= LoadBigEndian(next_) >> count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }
  unsigned Held() const { return count_; }
  // 0 <= n <= 32, n <= Held().
  uint32_t Peek(unsigned n) const { return static_cast<uint32_t>((word_ >> 32) >> (32 - n)); }
  void Skip(unsigned n) {
    word_ <<= n;
    count_ -= n;
  }
  uint32_t Read(unsigned n) {
    const uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
  // Up to 32 bits, refilling first when fewer are held: for header fields
  // and other cold paths.
  uint32_t ReadSlow(unsigned n) {
    if (count_ < n) Refill();
    return Read(n);
  }
  // Drops what is left of the current byte.
  void AlignToByte() { Skip(count_ & 7); }
  uint8_t NextByte() override { return static_cast<uint8_t>(ReadSlow(8)); }

  // Whole bytes of the data remain unread.
  bool MoreData();
  // Zeros past the end of the data were consumed, not just peeked.
  bool Overrun() const { return phantom_ * 8 > count_; }
  // The RAR_* result the source failed with, or RAR_SUCCESS.
  int SourceError() const { return sourceError_; }

private:
  static uint64_t LoadBigEndian(const uint8_t* p) {
    uint64_t v;
    __builtin_memcpy(&v, p, 8);
    return __builtin_bswap64(v);
  }
  void RefillSlow();
  void FillBuffer();

  uint8_t* buffer_ = nullptr;
  const uint8_t* next_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t word_ = 0;
  unsigned count_ = 0;
  std::size_t phantom_ = 0;  // zero bytes fed past the end
  PackedSource* source_ = nullptr;
  bool sourceDone_ = true;
  int sourceError_ = 0;
};

}  // namespace unrar::rar29
