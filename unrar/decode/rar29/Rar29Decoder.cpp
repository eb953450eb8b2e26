#include "decode/rar29/Rar29Decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "RarLibrary.h"
#include "decode/ppmd/MappedBlocks.h"
#include "decode/rar29/Rar29Tables.h"

namespace unrar {

std::unique_ptr<Decoder> MakeRar29Decoder() { return std::make_unique<rar29::Rar29Decoder>(); }

namespace rar29 {

namespace {

// The longest match any symbol or PPMd command makes: a PPMd match of
// 255 + 32 bytes (LZ matches stop at 260).
constexpr uint32_t kMaxMatch = 287;
// Decoding stops this far short of overwriting bytes not yet passed on.
constexpr uint32_t kMargin = 1024;
static_assert(kMargin >= kMaxMatch + LzWindow::kCopyOverrun);

inline void PushRecent(uint32_t* recent, uint32_t distance) {
  recent[3] = recent[2];
  recent[2] = recent[1];
  recent[1] = recent[0];
  recent[0] = distance;
}

}  // namespace

Rar29Decoder::Rar29Decoder() { model_.UseBlocks(ppmd::MappedBlocks()); }

int Rar29Decoder::DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) {
  ClearReason();
  if (params.windowSize > kWindowSize) return Fail("dictionary larger than the format allows");
  if (!window_.Allocated()) {
    if (const int result = window_.Allocate(kWindowSize); result != RAR_SUCCESS) return result;
  }
  if (!params.solid) {
    ResetStream();
  } else if (!usable_) {
    return Fail("solid entry without a sound stream before it");
  }
  usable_ = false;
  entryStart_ = window_.Written();
  sizeUnknown_ = params.sizeUnknown;
  entryEnd_ = entryStart_ + (params.sizeUnknown ? kUnknownSizeCap : params.unpackedSize);
  if (params.unpackedSize == 0 && !params.sizeUnknown) {
    usable_ = true;
    return RAR_SUCCESS;
  }
  int result = bits_.Start(in);
  if (result == RAR_SUCCESS) result = DecodeBody(out);
  if (result == RAR_SUCCESS) {
    usable_ = true;
  } else {
    model_.Discard();
    tablesRead_ = false;
  }
  return result;
}

void Rar29Decoder::ResetStream() {
  window_.Clear();
  std::memset(lengths_, 0, sizeof(lengths_));
  tablesRead_ = false;
  std::memset(recent_, 0, sizeof(recent_));
  lastDistance_ = lastLength_ = 0;
  lastLow_ = lowRepeats_ = 0;
  ppmdBlock_ = false;
  model_.Discard();
  escape_ = 2;
  filters_.Clear();
}

int Rar29Decoder::DecodeBody(UnpackSink& out) {
  // A solid entry starts with a block header unless the previous one ended
  // inside an LZ block and said the tables carry on.
  if (!tablesRead_ || ppmdBlock_) {
    if (const int r = ReadBlockHeader(); r != RAR_SUCCESS) return r;
  }
  for (;;) {
    const uint64_t stopAt = std::min(entryEnd_, window_.Flushed() + window_.Size() - kMargin);
    Step step = Step::kLimit;
    int r = ppmdBlock_ ? RAR_SUCCESS : bits_.Ensure();
    if (r == RAR_SUCCESS) r = ppmdBlock_ ? DecodePpmd(stopAt, &step) : DecodeLz(stopAt, &step);
    // A source that failed under the range decoder shows as damage there.
    if (bits_.SourceError() != RAR_SUCCESS) return bits_.SourceError();
    if (r != RAR_SUCCESS) return r;
    // An LZ loop that stopped short of its goal at the data's end is looking
    // at truncated data (as is one that read past it).
    if (!ppmdBlock_ && (bits_.Overrun() || (step == Step::kLimit && bits_.Exhausted() && window_.Written() < stopAt)))
      return Fail("packed data ends inside the stream");
    r = Flush(out, std::min(window_.Written(), entryEnd_));
    if (r != RAR_SUCCESS) return r;
    if (step == Step::kNewBlock) {
      if (ppmdBlock_) r = range_.Release();
      if (r == RAR_SUCCESS) r = ReadBlockHeader();
    } else if (step == Step::kFilter) {
      // After the flush above, the queue holds only blocks still being decoded.
      r = ppmdBlock_ ? ReadFilterFromPpmd() : ReadFilterFromLz();
    } else if (step == Step::kEndOfEntry) {
      break;
    } else if (window_.Written() >= entryEnd_) {
      if (sizeUnknown_) return Fail("stream of unknown size longer than any disk");
      if (ppmdBlock_)
        TakePpmdEnd();
      else
        SkipEndOfEntry();
      break;
    }
    if (r != RAR_SUCCESS) return r;
  }
  if (sizeUnknown_) {
    // The stream's end mark is the entry's end; what was held back goes out.
    entryEnd_ = window_.Written();
    if (const int r = Flush(out, entryEnd_); r != RAR_SUCCESS) return r;
  }
  if (window_.Written() < entryEnd_) return Fail("stream ends before the entry's size");
  if (window_.Flushed() != entryEnd_) return Fail("filtered block reaches past the entry");
  // Bytes a damaged final match wrote past the end belong to no entry.
  window_.MarkFlushed(window_.Written());
  return RAR_SUCCESS;
}

int Rar29Decoder::ReadBlockHeader() {
  if (const int r = bits_.Ensure(); r != RAR_SUCCESS) return r;
  bits_.In().AlignToByte();
  int r = bits_.In().ReadSlow(1) ? ReadPpmdHeader() : ReadLzTables();
  if (r == RAR_SUCCESS && bits_.Overrun()) r = Fail("packed data ends inside a block header");
  return r;
}

int Rar29Decoder::ReadPpmdHeader() {
  BitInput& in = bits_.In();  // ReadBlockHeader() made sure of these bytes
  const unsigned flags = in.ReadSlow(7);
  uint32_t memory = 0;
  if (flags & 0x20) memory = (in.ReadSlow(8) + 1) << 20;  // at most 256 MiB by construction
  if (flags & 0x40) escape_ = in.ReadSlow(8);
  if (bits_.Overrun()) return Fail("packed data ends inside a block header");
  ppmdBlock_ = true;
  if (flags & 0x20) {
    unsigned order = (flags & 0x1F) + 1;
    if (order > 16) order = 16 + (order - 16) * 3;
    if (order == 1) {
      model_.Discard();
      return Fail("PPMd model order 1");
    }
    if (!model_.Start(memory, order)) {
      model_.Discard();
      return RAR_NO_MEMORY;
    }
  } else if (!model_.Ready()) {
    return Fail("PPMd block continues a model that was never started");
  }
  if (!range_.Init(bits_)) return Fail("PPMd range coder opens with an impossible code");
  return RAR_SUCCESS;
}

int Rar29Decoder::ReadLzTables() {
  ppmdBlock_ = false;
  lastLow_ = lowRepeats_ = 0;
  BitInput& in = bits_.In();  // the pre-code's 20 bytes at most: ReadBlockHeader() made sure of them
  if (!in.ReadSlow(1)) std::memset(lengths_, 0, sizeof(lengths_));

  uint8_t preLengths[20] = {};
  for (unsigned i = 0; i < 20; ++i) {
    unsigned len = in.ReadSlow(4);
    if (len != 15) {
      preLengths[i] = static_cast<uint8_t>(len);
      continue;
    }
    unsigned zeros = in.ReadSlow(4);
    if (zeros == 0) {
      preLengths[i] = 15;
      continue;
    }
    for (zeros += 2; zeros > 0 && i < 20; --zeros) preLengths[i++] = 0;
    --i;
  }
  HuffmanTable pre(7);
  if (const char* why = pre.Build(preLengths, 20)) return Fail(why);

  for (unsigned i = 0; i < kTableSize;) {
    if (const int r = bits_.Ensure(); r != RAR_SUCCESS) return r;
    if (bits_.Overrun()) break;
    in.Refill();
    int sym = pre.Decode(in);
    if (sym < 0) return Fail("code length read with a code the pre-code lacks");
    if (sym < 16) {
      lengths_[i] = static_cast<uint8_t>((lengths_[i] + sym) & 15);
      ++i;
      continue;
    }
    unsigned run = (sym & 1) ? 11 + in.Read(7) : 3 + in.Read(3);
    uint8_t value = 0;
    if (sym < 18) {
      if (i == 0) return Fail("code lengths open with a repeat of nothing");
      value = lengths_[i - 1];
    }
    for (; run > 0 && i < kTableSize; --run) lengths_[i++] = value;
  }
  if (bits_.Overrun()) return Fail("packed data ends inside the code lengths");
  for (const char* why : {main_.Build(lengths_, 299), distance_.Build(lengths_ + 299, 60),
                          lowDistance_.Build(lengths_ + 359, 17), length_.Build(lengths_ + 376, 28)}) {
    if (why) return Fail(why);
  }
  tablesRead_ = true;
  return RAR_SUCCESS;
}

// The LZ symbol loop. What makes its unchecked steps safe:
//  - input: the loop runs while the bit position is short of StreamBits'
//    SafeEnd(), so at least kAhead bytes (or the data's end and the buffer's
//    zero padding) lie ahead, more than a symbol with all its parts reads.
//    A Refill() before each symbol leaves at least 56 bits, enough for a
//    main symbol with its length bits and, after a second Refill(), a
//    distance with its extra bits; the low-distance code refills when fewer
//    than 16 remain. At the data's end SafeEnd() is its last bit: the loop
//    stops there, and DecodeBody fails a stream that still owes output or
//    read past it.
//  - output: stopAt is at least kMargin short of the oldest byte not yet
//    passed on, and no match is longer than kMaxMatch, so a match started
//    before stopAt never overwrites output, nor does the junk LzWindow::Copy
//    may leave after it; the ring is twice the 4 MiB a distance reaches, so
//    that junk never lands in history a legal distance reads.
// State lives in locals (the bit cursor included) and goes back on exit.
// Tried and found slower or no better (bench/RESULTS.md, 64 MiB of text,
// best of 7): the cursor refilled through its own out-of-line slow path,
// which lets its address escape so every window store reloads it (0.268 s
// against 0.252 s); a __restrict window pointer instead (no change); two-byte
// pieces for the many two- and three-byte matches in LzWindow::Copy (0.267 s).
// The old 8-byte chunk copy that ran past the match wrote into history a
// full-window distance still read; the doubled ring made a copy that runs
// past the match sound, and its one 16-byte piece for the short matches
// took the 64 MiB from 0.216-0.238 s to 0.166-0.182 s (best of 3, three
// alternating rounds).
int Rar29Decoder::DecodeLz(uint64_t stopAt, Step* step) {
  BitInput in = bits_.In();
  const uint64_t safeEnd = bits_.SafeEnd();
  const auto refill = [&in] { in.Refill(); };
  uint8_t* const ring = window_.Data();
  const size_t mask = window_.Mask();
  const size_t wideSpan = window_.WideSpan();
  uint64_t written = window_.Written();
  uint32_t recent[4] = {recent_[0], recent_[1], recent_[2], recent_[3]};
  uint32_t lastDistance = lastDistance_;
  uint32_t lastLength = lastLength_;
  uint32_t lastLow = lastLow_;
  uint32_t lowRepeats = lowRepeats_;
  int result = RAR_SUCCESS;
  *step = Step::kLimit;

  while (written < stopAt && in.Position() < safeEnd) {
    refill();
    const int sym = main_.Decode(in);
    if (static_cast<unsigned>(sym) < 256) [[likely]] {
      ring[written & mask] = static_cast<uint8_t>(sym);
      ++written;
      continue;
    }
    uint32_t length, distance;
    if (sym >= 271) {
      const unsigned slot = static_cast<unsigned>(sym) - 271;
      length = kLengthBase[slot] + 3u + in.Read(kLengthBits[slot]);
      refill();
      const int d = distance_.Decode(in);
      if (d < 0) [[unlikely]] {
        result = Fail("distance read with a code the table lacks");
        break;
      }
      distance = kDistance.base[d] + 1;
      const unsigned extra = kDistance.bits[d];
      if (d >= 10) {
        if (extra > 4) distance += in.Read(extra - 4) << 4;
        if (lowRepeats > 0) {
          --lowRepeats;
          distance += lastLow;
        } else {
          if (in.Held() < 16) refill();
          const int low = lowDistance_.Decode(in);
          if (low < 0) [[unlikely]] {
            result = Fail("low distance bits read with a code the table lacks");
            break;
          }
          if (low == 16) {
            lowRepeats = 15;
            distance += lastLow;
          } else {
            distance += static_cast<uint32_t>(low);
            lastLow = static_cast<uint32_t>(low);
          }
        }
      } else {
        distance += in.Read(extra);
      }
      length += (distance >= 0x2000) + (distance >= 0x40000);
      PushRecent(recent, distance);
    } else if (sym >= 263) {
      const unsigned slot = static_cast<unsigned>(sym) - 263;
      distance = kShortBase[slot] + 1u + in.Read(kShortBits[slot]);
      length = 2;
      PushRecent(recent, distance);
    } else if (sym >= 259) {
      unsigned k = static_cast<unsigned>(sym) - 259;
      distance = recent[k];
      for (; k > 0; --k) recent[k] = recent[k - 1];
      recent[0] = distance;
      if (in.Held() < 16) refill();
      const int slot = length_.Decode(in);
      if (slot < 0) [[unlikely]] {
        result = Fail("match length read with a code the table lacks");
        break;
      }
      length = kLengthBase[slot] + 2u + in.Read(kLengthBits[slot]);
    } else if (sym == 258) {
      if (lastLength == 0) continue;
      distance = lastDistance;
      length = lastLength;
    } else if (sym == 257) {
      *step = Step::kFilter;
      break;
    } else if (sym == 256) {
      refill();
      if (in.Read(1)) {
        *step = Step::kNewBlock;
      } else {
        tablesRead_ = in.Read(1) == 0;
        *step = Step::kEndOfEntry;
      }
      break;
    } else {
      result = Fail("symbol read with a code the main table lacks");
      break;
    }
    lastDistance = distance;
    lastLength = length;
    // Never before the stream's first byte, never further back than the ring.
    if (distance > std::min<uint64_t>(written, kWindowSize)) [[unlikely]] {
      result = Fail("distance beyond the data decoded so far");
      break;
    }
    LzWindow::Copy(ring, mask, wideSpan, static_cast<size_t>(written & mask), distance, length);
    written += length;
  }

  bits_.In() = in;
  window_.SetWritten(written);
  std::copy(std::begin(recent), std::end(recent), recent_);
  lastDistance_ = lastDistance;
  lastLength_ = lastLength;
  lastLow_ = lastLow;
  lowRepeats_ = lowRepeats;
  return result;
}

// A match the PPMd commands make: checked and copied one at a time.
int Rar29Decoder::CopyMatch(uint32_t distance, uint32_t length) {
  const uint64_t written = window_.Written();
  if (distance > std::min<uint64_t>(written, kWindowSize)) return Fail("distance beyond the data decoded so far");
  LzWindow::Copy(window_.Data(), window_.Mask(), window_.WideSpan(), static_cast<size_t>(written & window_.Mask()), distance, length);
  window_.SetWritten(written + length);
  return RAR_SUCCESS;
}

// An entry that produced all its bytes inside an LZ block still has the
// end-of-block symbol after them, which says whether the next entry of a
// solid stream brings its own tables.
void Rar29Decoder::SkipEndOfEntry() {
  if (bits_.Ensure() != RAR_SUCCESS || bits_.Exhausted()) return;
  BitInput& in = bits_.In();
  in.Refill();
  if (main_.Decode(in) != 256 || bits_.Overrun()) return;
  if (in.ReadSlow(1) == 0) tablesRead_ = in.ReadSlow(1) == 0;
  else tablesRead_ = false;
}

// Likewise an entry whose last byte came from a PPMd block is closed by the
// end-of-data command (or end of block), and the model learns from those
// symbols too: a solid entry after it goes on from the model as it stands
// after them. A stream that just stops after its last byte leaves nothing
// to read and the range decoder at the bottom of its interval. Whatever
// else follows leaves no model a continuation could trust.
void Rar29Decoder::TakePpmdEnd() {
  if (range_.Broken()) return;
  if (range_.AtIntervalStart() && range_.AtDataEnd()) return;
  const int c = model_.DecodeSymbol(range_);
  const int command = c >= 0 && static_cast<unsigned>(c) == escape_ ? model_.DecodeSymbol(range_) : -1;
  if ((command != 0 && command != 2) || range_.Broken()) model_.Discard();
}

int Rar29Decoder::ReadFilterFromLz() {
  if (const int r = bits_.Ensure(); r != RAR_SUCCESS) return r;
  BitInput& in = bits_.In();
  const unsigned flags = in.ReadSlow(8);
  unsigned size = (flags & 7) + 1;
  if (size == 7)
    size = in.ReadSlow(8) + 7;
  else if (size == 8)
    size = in.ReadSlow(16);
  announcement_.resize(size + FilterQueue::kPadding);
  for (unsigned i = 0; i < size && !bits_.Overrun(); ++i) {
    if (const int r = bits_.Ensure(); r != RAR_SUCCESS) return r;
    announcement_[i] = static_cast<uint8_t>(in.ReadSlow(8));
  }
  if (bits_.Overrun()) return Fail("packed data ends inside a filter announcement");
  std::fill_n(announcement_.begin() + size, FilterQueue::kPadding, uint8_t{0});
  if (const char* why = filters_.Announce(flags, announcement_.data(), size, window_.Written())) return Fail(why);
  return RAR_SUCCESS;
}

int Rar29Decoder::ReadFilterFromPpmd() {
  auto next = [this]() -> int {
    int c = model_.DecodeSymbol(range_);
    if (range_.Broken()) return -1;
    return c;
  };
  const char* const damaged = "PPMd data ends or breaks inside a filter announcement";
  int flags = next();
  if (flags < 0) return Fail(damaged);
  unsigned size = (static_cast<unsigned>(flags) & 7) + 1;
  if (size == 7) {
    int extra = next();
    if (extra < 0) return Fail(damaged);
    size = static_cast<unsigned>(extra) + 7;
  } else if (size == 8) {
    int high = next();
    int low = high < 0 ? -1 : next();
    if (low < 0) return Fail(damaged);
    size = static_cast<unsigned>(high) << 8 | static_cast<unsigned>(low);
  }
  announcement_.assign(size + FilterQueue::kPadding, 0);
  for (unsigned i = 0; i < size; ++i) {
    int c = next();
    if (c < 0) return Fail(damaged);
    announcement_[i] = static_cast<uint8_t>(c);
  }
  if (const char* why = filters_.Announce(static_cast<unsigned>(flags), announcement_.data(), size, window_.Written())) return Fail(why);
  return RAR_SUCCESS;
}

// The PPMd loop: the model's time is in its memory, so this only keeps the
// window position in a local (the sink of every byte) and the rare commands
// out of the way. A broken range decoder is caught after each symbol: its
// junk never reaches the window.
int Rar29Decoder::DecodePpmd(uint64_t stopAt, Step* step) {
  const char* const damaged = "PPMd data ends or breaks";
  uint8_t* const ring = window_.Data();
  const size_t mask = window_.Mask();
  const unsigned escape = escape_;
  uint64_t written = window_.Written();
  *step = Step::kLimit;
  int result = RAR_SUCCESS;
  while (written < stopAt) {
    const int c = model_.DecodeSymbol(range_);
    if (c < 0) [[unlikely]] {
      result = Fail(model_.Failure());
      break;
    }
    if (range_.Broken()) [[unlikely]] {
      result = Fail(damaged);
      break;
    }
    if (static_cast<unsigned>(c) != escape) [[likely]] {
      ring[written & mask] = static_cast<uint8_t>(c);
      ++written;
      continue;
    }
    window_.SetWritten(written);
    result = DecodePpmdCommand(step);
    written = window_.Written();
    if (result != RAR_SUCCESS || *step != Step::kLimit) break;
  }
  window_.SetWritten(written);
  return result;
}

// What follows an escape symbol: a command, or the escape byte itself.
int Rar29Decoder::DecodePpmdCommand(Step* step) {
  const char* const damaged = "PPMd data ends or breaks";
  const int command = model_.DecodeSymbol(range_);
  if (command < 0) return Fail(model_.Failure());
  if (range_.Broken()) return Fail(damaged);
  switch (command) {
    case 0:
      *step = Step::kNewBlock;
      return RAR_SUCCESS;
    case 2:
      *step = Step::kEndOfEntry;
      return RAR_SUCCESS;
    case 3:
      *step = Step::kFilter;
      return RAR_SUCCESS;
    case 4: {
      uint32_t distance = 0;
      for (int i = 0; i < 3; ++i) {
        const int b = model_.DecodeSymbol(range_);
        if (b < 0) return Fail(damaged);
        distance = distance << 8 | static_cast<uint32_t>(b);
      }
      const int len = model_.DecodeSymbol(range_);
      if (len < 0 || range_.Broken()) return Fail(damaged);
      return CopyMatch(distance + 2, static_cast<uint32_t>(len) + 32);
    }
    case 5: {
      const int len = model_.DecodeSymbol(range_);
      if (len < 0 || range_.Broken()) return Fail(damaged);
      return CopyMatch(1, static_cast<uint32_t>(len) + 4);
    }
    default: {  // 1, and anything unassigned: the escape byte itself
      const uint64_t written = window_.Written();
      window_.Data()[written & window_.Mask()] = static_cast<uint8_t>(escape_);
      window_.SetWritten(written + 1);
      return RAR_SUCCESS;
    }
  }
}

int Rar29Decoder::Flush(UnpackSink& out, uint64_t upTo) {
  while (window_.Flushed() < upTo) {
    const uint64_t flushed = window_.Flushed();
    if (!filters_.Empty()) {
      const PendingFilter& f = filters_.Front();
      if (f.start < flushed) return Fail("filtered block starts in output already passed on");
      if (f.start < upTo) {
        if (const int r = window_.FlushTo(f.start, out); r != RAR_SUCCESS) return r;
        if (f.size > FilterTransform::kMaxBlock) return Fail("filtered block larger than the filter memory");
        if (f.start + f.size > entryEnd_) return Fail("filtered block reaches past the entry");
        if (f.start + f.size > window_.Written()) return RAR_SUCCESS;  // the block is not complete yet
        if (const int r = RunFilter(out); r != RAR_SUCCESS) return r;
        continue;
      }
    }
    return window_.FlushTo(upTo, out);
  }
  return RAR_SUCCESS;
}

// Filters the block at the front of the queue, and any stacked on it (same
// start and size), and passes the result on in place of the block.
int Rar29Decoder::RunFilter(UnpackSink& out) {
  const PendingFilter first = filters_.Front();
  filters_.PopFront();
  if (first.size == 0) return RAR_SUCCESS;
  if (first.kind == FilterKind::kUnknown) return Fail("filter program is none of the standard ones", RAR_NOT_SUPPORTED);
  filterData_.resize(first.size);
  filterSpare_.resize(first.size);
  window_.CopyOut(first.start, first.size, filterData_.data());

  uint8_t* data = filterData_.data();
  uint8_t* spare = filterSpare_.data();
  PendingFilter f = first;
  for (;;) {
    if (f.regs.r[4] != f.size) return Fail("filter registers disagree with the block size");
    const uint32_t offset = static_cast<uint32_t>(f.start - entryStart_);
    const uint8_t* result = FilterTransform::Run(f.kind, f.regs, data, f.size, offset, spare);
    if (result == nullptr) {
      if (f.kind == FilterKind::kUnknown) return Fail("filter program is none of the standard ones", RAR_NOT_SUPPORTED);
      return Fail("filter parameters the filter cannot take");
    }
    if (result == spare) std::swap(data, spare);
    if (filters_.Empty() || filters_.Front().start != first.start || filters_.Front().size != first.size) break;
    f = filters_.Front();
    filters_.PopFront();
  }
  if (const int r = out.Put(data, first.size); r != RAR_SUCCESS) return r;
  window_.MarkFlushed(first.start + first.size);
  return RAR_SUCCESS;
}

}  // namespace rar29
}  // namespace unrar
