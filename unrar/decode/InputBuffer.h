// The packed bytes a decoder is working on, pulled from a PackedSource in
// large reads into one owned buffer.
//
// Past the valid bytes there are always kPadding zero bytes, so a bit reader
// may load 8 bytes at any position up to the end without a check, and a
// decoder may read a whole symbol or header field (up to 64 bytes' worth)
// between its checks of the bit position; it must
// itself find out, at its block ends or loop exits, whether it consumed bits
// past the valid ones. Refill() drops what the decoder consumed, moves the
// rest to the front and reads on. Does not interpret the bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "stream/PackedSource.h"

namespace unrar {

class InputBuffer {
public:
  static constexpr size_t kPadding = 64;
  static constexpr size_t kDefaultCapacity = size_t{1} << 20;

  // Starts over on another source (or the same one for the next entry).
  void Reset(PackedSource* source);

  // Drops the first `consumed` held bytes (at most Size()), then reads until
  // at least `want` bytes are held, the source ends or, when `want` is 0,
  // the buffer is full. Grows the buffer when `want` exceeds it. RAR_SUCCESS,
  // RAR_NO_MEMORY, or the source's error.
  int Refill(size_t consumed, size_t want = 0);

  const uint8_t* Data() const { return data_.get(); }
  size_t Size() const { return size_; }
  bool SourceEnded() const { return ended_; }
  // Bytes dropped so far: the offset of Data()[0] in the entry's packed data.
  uint64_t Consumed() const { return consumed_; }

private:
  int Grow(size_t capacity);
  void Pad() { std::fill_n(data_.get() + size_, kPadding, uint8_t{0}); }

  PackedSource* source_ = nullptr;
  std::unique_ptr<uint8_t[]> data_;
  size_t capacity_ = 0;  // valid bytes the buffer can hold (padding not counted)
  size_t size_ = 0;
  uint64_t consumed_ = 0;
  bool ended_ = false;
};

}  // namespace unrar
