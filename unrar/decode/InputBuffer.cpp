/*
 * Keeps a stretch of packed input in memory, fed from a PackedSource. Refill drops the consumed
 * bytes, slides the rest to the front, grows the block if needed, and reads until enough is held
 * or the source ends. Pointers into the data go stale across it.
 */
#include "InputBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "RarLibrary.h"

namespace unrar {

void InputBuffer::Reset(PackedSource* source) {
  source_ = source;
  size_ = 0;
  consumed_ = 0;
  ended_ = source == nullptr;
  if (data_) Pad();
}

int InputBuffer::Grow(size_t capacity) {
  std::unique_ptr<uint8_t[]> bigger(new (std::nothrow) uint8_t[capacity + kPadding]);
  if (!bigger) return RAR_NO_MEMORY;
  if (size_ != 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = capacity;
  Pad();
  return RAR_SUCCESS;
}

int InputBuffer::Refill(size_t consumed, size_t want) {
  consumed = std::min(consumed, size_);
  if (consumed != 0) {
    std::memmove(data_.get(), data_.get() + consumed, size_ - consumed);
    size_ -= consumed;
    consumed_ += consumed;
  }
  if (want > capacity_ || !data_) {
    const size_t capacity = std::max({want, kDefaultCapacity, capacity_});
    if (const int result = Grow(capacity); result != RAR_SUCCESS) return result;
  }
  // A want of 0 fills the whole capacity. Otherwise it is a minimum: with 40 bytes held and a want
  // of 50, reading stops once 50 or more are there. An early end still returns RAR_SUCCESS.
  const size_t target = want == 0 ? capacity_ : want;
  while (size_ < target && !ended_) {
    // Always ask for all the free room: fewer, larger reads.
    size_t got = 0;
    if (const int result = source_->Read(data_.get() + size_, capacity_ - size_, got); result != RAR_SUCCESS) {
      Pad();
      return result;
    }
    if (got == 0) ended_ = true;
    size_ += got;
  }
  Pad();
  return RAR_SUCCESS;
}

}  // namespace unrar
