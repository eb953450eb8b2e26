// MSB-first bit reader over bytes in memory, with a 64-bit buffer refilled
// by one unaligned big-endian load and no branch: the one bit reader of every
// decoder (over a whole block for RAR 5.0, through StreamBits for the
// formats that stream, over a filter announcement for RAR 2.9).
//
// The bytes must be followed by at least 16 readable bytes (InputBuffer's
// padding), which makes Refill() legal as long as Position() <= Limit():
// the byte pointer runs at most 8 bytes ahead of the bit position. Reads do
// not check anything; a decoder checks Overrun() (or compares Position() with
// its own limit) at its block ends and loop exits, which is where consuming
// phantom bits past the end turns into an error.
//
// After Refill() at least 56 bits may be consumed and 64 peeked; Peek() and
// Read() take 0..32 bits, Skip() up to what is held.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace unrar {

class BitInput {
public:
  // Reads bytes [begin, begin + size) from their first bit; bits past
  // `limitBits` (default: all of them) count as overrun.
  void Reset(const uint8_t* begin, size_t size) { Reset(begin, size, uint64_t{size} * 8); }
  void Reset(const uint8_t* begin, size_t size, uint64_t limitBits) {
    begin_ = begin;
    next_ = begin;
    end_ = begin + size;
    limit_ = limitBits;
    buffer_ = 0;
    count_ = 0;
    Refill();
  }

  // Goes on from the whole byte `offset` bytes after the start.
  void SeekToByte(size_t offset) {
    next_ = begin_ + offset;
    buffer_ = 0;
    count_ = 0;
    Refill();
  }

  void Refill() {
    buffer_ |= LoadBigEndian64(next_) >> count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }

  uint32_t Peek(unsigned bits) const { return static_cast<uint32_t>((buffer_ >> 32) >> (32 - bits)); }
  void Skip(unsigned bits) {
    buffer_ <<= bits;
    count_ -= bits;
  }
  uint32_t Read(unsigned bits) {
    const uint32_t value = Peek(bits);
    Skip(bits);
    return value;
  }
  // Refills first: for header fields and other cold paths.
  uint32_t ReadSlow(unsigned bits) {
    Refill();
    return Read(bits);
  }
  unsigned Held() const { return count_; }

  void AlignToByte() { Skip(count_ & 7); }

  // Bits consumed since Reset().
  uint64_t Position() const { return uint64_t(next_ - begin_) * 8 - count_; }
  uint64_t Limit() const { return limit_; }
  bool Overrun() const { return Position() > limit_; }
  bool AtOrPastLimit() const { return Position() >= limit_; }
  // Where the next whole byte starts (after AlignToByte(), the next unread one).
  const uint8_t* BytePointer() const { return begin_ + Position() / 8; }
  const uint8_t* End() const { return end_; }

private:
  static uint64_t LoadBigEndian64(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
    return value;
  }

  const uint8_t* begin_ = nullptr;
  const uint8_t* next_ = nullptr;  // the byte after the held bits
  const uint8_t* end_ = nullptr;
  uint64_t limit_ = 0;
  uint64_t buffer_ = 0;  // held bits at the top, correct stream bits below them
  unsigned count_ = 0;   // held bits, at most 63
};

}  // namespace unrar
