/*
 * Keeps a 64-bit word of upcoming bits topped up from a source read through a buffer; past the end
 * of the data it supplies zero bytes and counts them in phantom_.
 */
#include "decode/rar29/BitStream.h"

#include <cstring>

namespace unrar::rar29 {

void BitStream::Start(PackedSource& source, uint8_t* storage) {
  buffer_ = storage;
  source_ = &source;
  sourceDone_ = false;
  sourceError_ = 0;
  next_ = end_ = buffer_;
  word_ = 0;
  count_ = 0;
  phantom_ = 0;
  Refill();
}

void BitStream::FillBuffer() {
  std::size_t left = static_cast<std::size_t>(end_ - next_);
  std::memmove(buffer_, next_, left);
  next_ = buffer_;
  uint8_t* end = buffer_ + left;
  uint8_t* const limit = buffer_ + kBufferSize;
  while (!sourceDone_ && end < limit) {
    std::size_t got = 0;
    sourceError_ = source_->Read(end, static_cast<std::size_t>(limit - end), got);
    if (sourceError_ != 0 || got == 0) {
      sourceDone_ = true;
      break;
    }
    end += got;
    if (static_cast<std::size_t>(end - next_) >= 4096) break;  // enough to go on with
  }
  std::memset(end, 0, kPadding);
  end_ = end;
}

bool BitStream::MoreData() {
  if (next_ == end_ && !sourceDone_) FillBuffer();
  // Bytes held in the word include the made-up zeros, so real data remains only if the total
  // exceeds their count.
  return static_cast<std::size_t>(end_ - next_) + count_ / 8 > phantom_;
}

void BitStream::RefillSlow() {
  if (!sourceDone_) FillBuffer();
  if (end_ - next_ >= 8) {
    Refill();
    return;
  }
  while (count_ <= 56) {
    uint64_t byte = 0;
    if (next_ < end_)
      byte = *next_++;
    else
      ++phantom_;
    // The new byte goes right below the bits already held: with 16 held, it is shifted by 40.
    word_ |= byte << (56 - count_);
    count_ += 8;
  }
}

}  // namespace unrar::rar29
