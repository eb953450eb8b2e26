/*
 * Keeps the bit reader's buffer filled. The inline Refill comes here only when fewer than eight
 * bytes remain; the buffer is then topped up from the source or, once that has ended, the last
 * bytes are fed singly, followed by counted zeros.
 */
#include "decode/rar29/BitStream.h"

#include <cstring>

namespace unrar::rar29 {

BitStream::BitStream() : buffer_(new uint8_t[kBufferSize + kPadding]()) {
  next_ = end_ = buffer_.get();
}

void BitStream::Start(PackedSource& source) {
  source_ = &source;
  sourceDone_ = false;
  sourceError_ = 0;
  next_ = end_ = buffer_.get();
  word_ = 0;
  count_ = 0;
  phantom_ = 0;
  Refill();
}

void BitStream::FillBuffer() {
  std::size_t left = static_cast<std::size_t>(end_ - next_);
  // Unread bytes move to the front so that an eight-byte load can span two source reads.
  std::memmove(buffer_.get(), next_, left);
  next_ = buffer_.get();
  end_ = next_ + left;
  uint8_t* limit = buffer_.get() + kBufferSize;
  while (!sourceDone_ && end_ < limit) {
    long got = source_->Read(const_cast<uint8_t*>(end_), static_cast<std::size_t>(limit - end_));
    if (got <= 0) {
      sourceDone_ = true;
      if (got < 0) sourceError_ = got;
      break;
    }
    end_ += got;
    if (static_cast<std::size_t>(end_ - next_) >= 4096) break;  // enough to go on with
  }
  std::memset(const_cast<uint8_t*>(end_), 0, kPadding);
}

void BitStream::RefillSlow() {
  if (!sourceDone_) FillBuffer();
  // With eight bytes present Refill takes its fast path, so it cannot recurse back here.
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
    word_ |= byte << (56 - count_);
    count_ += 8;
  }
}

}  // namespace unrar::rar29
