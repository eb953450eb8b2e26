// The LZ history of one decoding session: one flat power-of-two ring.
//
// Decoders write into Data() at Written() & Mask() through locals in their
// hot loops and report back with SetWritten(); Copy() is their match copy.
// Bytes become output only through FlushTo() (or, when a filter emitted them
// itself, MarkFlushed()), and a decoder never writes more than Room() bytes
// before flushing, so no byte is overwritten before it left. The window does
// not check distances: a decoder bounds them by Reach() first.
//
// The ring lives in anonymous memory: pages cost nothing until they are
// written, which matters for the large dictionaries RAR 5.0 declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "UnpackSink.h"

namespace unrar {

class LzWindow {
public:
  static constexpr size_t kMinSize = size_t{1} << 16;

  LzWindow() = default;
  LzWindow(const LzWindow&) = delete;
  LzWindow& operator=(const LzWindow&) = delete;
  ~LzWindow() { Release(); }

  // The largest ring this process should try to hold: three quarters of the
  // physical memory, less under an address-space limit.
  static uint64_t MemoryCap();

  // A ring of at least `size` bytes (rounded up to a power of two, at least
  // kMinSize), empty. Reuses the present ring when it is as large. RAR_SUCCESS,
  // or RAR_NO_MEMORY, before any allocation, when the ring would exceed `cap`,
  // and when the allocation fails.
  int Allocate(uint64_t size, uint64_t cap = MemoryCap());
  // As Allocate(), with every byte of the ring reading zero, for formats whose
  // matches may reach before a stream's start. Clears only what the previous
  // stream wrote (all of the ring only after it wrapped): fresh pages are zero.
  int AllocateZeroed(uint64_t size, uint64_t cap = MemoryCap());
  // Forgets the history (a new non-solid entry); keeps the ring.
  void Clear() { written_ = flushed_ = 0; }
  void Release();

  bool Allocated() const { return data_ != nullptr; }
  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  size_t Mask() const { return size_ - 1; }

  // Bytes ever written since Clear(); Written() & Mask() is the write position.
  uint64_t Written() const { return written_; }
  void SetWritten(uint64_t written) { written_ = written; }
  uint64_t Flushed() const { return flushed_; }
  // The longest legal match distance now.
  uint64_t Reach() const { return written_ < size_ ? written_ : size_; }
  // Bytes that may still be written before the oldest unflushed one is hit.
  size_t Room() const { return size_ - static_cast<size_t>(written_ - flushed_); }

  // Hands [Flushed(), upTo) to the sink, in at most two pieces at the ring end.
  int FlushTo(uint64_t upTo, UnpackSink& sink);
  void MarkFlushed(uint64_t upTo) { flushed_ = upTo; }
  // Copies `size` bytes starting at absolute position `from` (still in the
  // ring) to `out`, across the ring end.
  void CopyOut(uint64_t from, size_t size, uint8_t* out) const;

  // Writes `length` bytes at `pos`, each the byte `distance` before it
  // (overlapping copies repeat the pattern). 1 <= distance <= mask + 1.
  static void Copy(uint8_t* ring, size_t mask, size_t pos, size_t distance, size_t length) {
    const size_t src = (pos - distance) & mask;
    if (src + length <= mask + 1 && pos + length <= mask + 1) [[likely]] {
      uint8_t* d = ring + pos;
      const uint8_t* s = ring + src;
      const size_t gap = s < d ? static_cast<size_t>(d - s) : static_cast<size_t>(s - d);
      if (gap >= 16) {
        // Chunks never overlap within themselves; where the source runs
        // behind, it reads bytes earlier chunks wrote, as a byte loop would.
        if (length >= 16) {
          size_t i = 0;
          for (; i + 16 <= length; i += 16) std::memcpy(d + i, s + i, 16);
          if (i < length) std::memcpy(d + length - 16, s + length - 16, 16);
          return;
        }
        if (length >= 8) {
          std::memcpy(d, s, 8);
          std::memcpy(d + length - 8, s + length - 8, 8);
          return;
        }
        // Short matches, the most common ones in text: source and
        // destination do not overlap, so two overlapping pieces do.
        if (length >= 4) {
          uint32_t head, tail;
          std::memcpy(&head, s, 4);
          std::memcpy(&tail, s + length - 4, 4);
          std::memcpy(d, &head, 4);
          std::memcpy(d + length - 4, &tail, 4);
          return;
        }
      } else if (distance == 1) {
        std::memset(d, *s, length);
        return;
      }
      for (size_t i = 0; i < length; ++i) d[i] = s[i];
      return;
    }
    for (size_t i = 0; i < length; ++i) ring[(pos + i) & mask] = ring[(src + i) & mask];
  }

private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  uint64_t written_ = 0;
  uint64_t flushed_ = 0;
};

}  // namespace unrar
