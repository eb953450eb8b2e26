// The LZ history of one decoding session: one flat power-of-two ring, twice
// the dictionary where that fits (see Copy() for why).
//
// Decoders write into Data() at Written() & Mask() through locals in their
// hot loops and report back with SetWritten(); Copy() is their match copy.
// Bytes become output only through FlushTo() (or, when a filter emitted them
// itself, MarkFlushed()), and a decoder never writes more than Room() bytes
// (less Copy()'s overrun) before flushing, so no byte is overwritten before
// it left. The window does not check distances: a decoder bounds them by
// Reach() first.
//
// The ring lives in anonymous memory: pages cost nothing until they are
// written, which matters for the large dictionaries RAR 5.0 declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "stream/UnpackSink.h"

namespace unrar {

class LzWindow {
public:
  static constexpr size_t kMinSize = size_t{1} << 16;
  // Copy() may write this many bytes minus one past a match (see there);
  // the ring's allocation has as many bytes of slack after its end.
  static constexpr size_t kCopyOverrun = 16;

  LzWindow() = default;
  LzWindow(const LzWindow&) = delete;
  LzWindow& operator=(const LzWindow&) = delete;
  ~LzWindow() { Release(); }

  // The largest ring this process should try to hold: three quarters of the
  // physical memory, less under an address-space limit.
  static uint64_t MemoryCap();

  // A ring for a dictionary of at least `size` bytes (rounded up to a power
  // of two, at least kMinSize): twice that when it fits under `cap` and
  // maps, else the dictionary alone; empty. Reuses the present ring when it is as large.
  // RAR_SUCCESS, or RAR_NO_MEMORY, before any allocation, when the dictionary
  // would exceed `cap`, and when the allocation fails.
  int Allocate(uint64_t size, uint64_t cap = MemoryCap());
  // The bytes Allocate(size, cap) maps (0 when it would refuse).
  static uint64_t RingBytes(uint64_t size, uint64_t cap = MemoryCap());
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
  // The farthest distance the ring keeps intact: what a decoder bounds its
  // distances by.
  size_t Dictionary() const { return dictionary_; }
  // Copy()'s `wideSpan` for this ring.
  size_t WideSpan() const { return size_ > dictionary_ ? size_ : 0; }

  // Bytes ever written since Clear(); Written() & Mask() is the write position.
  uint64_t Written() const { return written_; }
  void SetWritten(uint64_t written) { written_ = written; }
  uint64_t Flushed() const { return flushed_; }
  // The longest legal match distance now.
  uint64_t Reach() const { return written_ < dictionary_ ? written_ : dictionary_; }
  // Bytes that may still be written before the oldest unflushed one is hit.
  size_t Room() const { return size_ - static_cast<size_t>(written_ - flushed_); }

  // Hands [Flushed(), upTo) to the sink, in at most two pieces at the ring end.
  int FlushTo(uint64_t upTo, UnpackSink& sink);
  void MarkFlushed(uint64_t upTo) { flushed_ = upTo; }
  // Copies `size` bytes starting at absolute position `from` (still in the
  // ring) to `out`, across the ring end.
  void CopyOut(uint64_t from, size_t size, uint8_t* out) const;

  // Writes `length` bytes at `pos`, each the byte `distance` before it
  // (overlapping copies repeat the pattern). 1 <= distance <= Dictionary();
  // `wideSpan` is WideSpan().
  //
  // Most matches are short and far (text: 95 % new distances, 8 bytes on
  // average), so those take one 16-byte piece whatever their length, and a
  // loop of more pieces only past 16: no branch on the length for the common
  // case. Such a copy may write up to kCopyOverrun - 1 bytes of junk after
  // the match, which is sound because:
  //  - the junk lies at or after the write position, so later output
  //    replaces it before it is ever passed on, and decoders keep
  //    kCopyOverrun more than their longest match short of the oldest byte
  //    not yet flushed;
  //  - what it destroys is the ring's oldest history, which only a distance
  //    of more than mask + 1 - kCopyOverrun reaches from a later position;
  //    the ring is twice the dictionary, so no legal distance does. Where
  //    only the dictionary fits, WideSpan() is 0 and the wide pieces are off
  //    (the first test fails for every distance);
  //  - past the ring's end the pieces run into the allocation's slack, never
  //    round to its start;
  //  - with 16 <= distance, a piece never reads a byte the same piece writes,
  //    and where the source runs behind it reads bytes earlier pieces wrote,
  //    as a byte loop would.
  // Near the ring's end (source or destination crossing it) and for
  // distances under 8 the bytes go one at a time (distance 1 as a fill).
  static void Copy(uint8_t* ring, size_t mask, size_t wideSpan, size_t pos, size_t distance, size_t length) {
    const size_t src = (pos - distance) & mask;
    if (src + length <= mask + 1 && pos + length <= mask + 1) [[likely]] {
      uint8_t* d = ring + pos;
      const uint8_t* s = ring + src;
      if (distance - kCopyOverrun < wideSpan) [[likely]] {
        std::memcpy(d, s, 16);
        for (size_t i = 16; i < length; i += 16) [[unlikely]] std::memcpy(d + i, s + i, 16);
        return;
      }
      if (distance - 8 < (wideSpan != 0 ? kCopyOverrun - 8 : 0)) {
        for (size_t i = 0; i < length; i += 8) std::memcpy(d + i, s + i, 8);
        return;
      }
      if (distance == 1) {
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
  size_t dictionary_ = 0;
  uint64_t written_ = 0;
  uint64_t flushed_ = 0;
};

}  // namespace unrar
