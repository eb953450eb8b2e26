// The packed bytes of one entry as a single MSB-first bit stream, for the
// formats that have no blocks of known size (RAR 1.5, 2.0 and 2.9): an
// InputBuffer filled in large reads, read through a BitInput (the fast
// path: Refill() with no check) and Ensure() (the checked one).
//
// A decoder runs its hot loop while In().Position() < SafeEnd(): until
// then at least kAhead bytes (or the end of the data, followed by the
// buffer's zero padding) lie ahead, more than any one step reads. At
// SafeEnd() it calls Ensure(), which moves the unread bytes to the front and
// reads on. Cold paths that read much (code tables) call Ensure() before
// each item. Once the data has ended, SafeEnd() is its last bit: bits past
// it read as zeros, and a decoder that still needs output there is looking
// at truncated data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "BitInput.h"
#include "InputBuffer.h"
#include "stream/PackedSource.h"

namespace unrar {

class StreamBits {
public:
  static constexpr size_t kAhead = 256;
  static_assert(kAhead <= InputBuffer::kDefaultCapacity / 2);

  // Starts on an entry's data from its first bit. RAR_SUCCESS or the
  // source's error.
  int Start(PackedSource& source) {
    sourceError_ = 0;
    input_.Reset(&source);
    if (const int result = input_.Refill(0); result != 0) return result;
    Rebase(0);
    return 0;
  }

  // RAR_SUCCESS or the source's error; In() may be a new reader afterwards.
  int Ensure() {
    if (input_.SourceEnded() || bits_.Position() < safeEnd_) return 0;
    const uint64_t position = bits_.Position();
    if (const int result = input_.Refill(static_cast<size_t>(position / 8)); result != 0) return result;
    Rebase(static_cast<unsigned>(position % 8));
    return 0;
  }

  // Byte-wise readers (PPMd's range decoder) borrow the stream from the
  // bit reader's next whole byte: TakeBytes() hands out the held bytes
  // from `next` on, reading on when `next` is at their end (`next == end`
  // afterwards only at the data's end, or after a source error, which
  // SourceError() keeps). Resume() gives the stream back to the bit reader
  // at the first byte not taken.
  const uint8_t* NextByte() const { return bits_.BytePointer(); }
  int TakeBytes(const uint8_t*& next, const uint8_t*& end) {
    const uint8_t* const data = input_.Data();
    if (next == data + input_.Size() && !input_.SourceEnded() && sourceError_ == 0) {
      sourceError_ = input_.Refill(static_cast<size_t>(next - data));
      next = input_.Data();
      Rebase(0);
    }
    end = input_.Data() + input_.Size();
    return sourceError_;
  }
  int Resume(const uint8_t* next) {
    Rebase(uint64_t(next - input_.Data()) * 8);
    return Ensure();
  }
  int SourceError() const { return sourceError_; }

  BitInput& In() { return bits_; }
  uint64_t SafeEnd() const { return safeEnd_; }
  // The data has ended and the reader stands at or past its last bit.
  bool Exhausted() const { return input_.SourceEnded() && bits_.Position() >= bits_.Limit(); }
  // Bits were taken from past the end of the data.
  bool Overrun() const { return input_.SourceEnded() && bits_.Overrun(); }

private:
  // Restarts the bit reader `skipBits` into the buffer (it moved or grew).
  void Rebase(uint64_t skipBits) {
    bits_.Reset(input_.Data(), input_.Size());
    bits_.SeekToByte(static_cast<size_t>(skipBits / 8));
    bits_.Skip(static_cast<unsigned>(skipBits % 8));
    const size_t size = input_.Size();
    if (input_.SourceEnded()) {
      safeEnd_ = uint64_t{size} * 8;
    } else {
      safeEnd_ = size > kAhead ? uint64_t{size - kAhead} * 8 : 0;
    }
  }

  InputBuffer input_;
  BitInput bits_;
  uint64_t safeEnd_ = 0;
  int sourceError_ = 0;  // a byte-wise reader's, kept until Start()
};

}  // namespace unrar
