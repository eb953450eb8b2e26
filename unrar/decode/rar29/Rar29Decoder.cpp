#include "decode/rar29/Rar29Decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "RarLibrary.h"
#include "decode/rar29/Rar29Tables.h"

namespace unrar {

std::unique_ptr<Decoder> MakeRar29Decoder() { return std::make_unique<rar29::Rar29Decoder>(); }

namespace rar29 {

namespace {

constexpr uint32_t kMask = Rar29Decoder::kWindowSize - 1;
// Decoding stops this far short of overwriting bytes not yet passed on; more
// than the longest match.
constexpr uint32_t kMargin = 1024;
// Room after the ring for the overrun of wide match copies.
constexpr uint32_t kSlack = 64;


}  // namespace

int Rar29Decoder::DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) {
  if (params.windowSize > kWindowSize) return RAR_BAD_DATA;
  if (!window_) {
    window_.reset(new (std::nothrow) uint8_t[kWindowSize + kSlack]);
    if (!window_) return RAR_NO_MEMORY;
  }
  if (!params.solid) {
    ResetStream();
  } else if (!usable_) {
    return RAR_BAD_DATA;  // nothing sound to continue from
  }
  usable_ = false;
  entryStart_ = flushed_ = pos_;
  entryEnd_ = pos_ + params.unpackedSize;
  if (params.unpackedSize == 0) {
    usable_ = true;
    return RAR_SUCCESS;
  }
  bits_.Start(in);
  int result = DecodeBody(out);
  if (result == RAR_SUCCESS) {
    usable_ = true;
  } else {
    model_.Discard();
    tablesRead_ = false;
  }
  return result;
}

void Rar29Decoder::ResetStream() {
  pos_ = flushed_ = 0;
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
    int r = ReadBlockHeader();
    if (r != RAR_SUCCESS) return r;
  }
  for (;;) {
    const uint64_t limit = std::min(entryEnd_, flushed_ + kWindowSize - kMargin);
    Step step = Step::kLimit;
    int r = ppmdBlock_ ? DecodePpmd(limit, &step) : DecodeLz(limit, &step);
    if (r != RAR_SUCCESS) return r;
    if (bits_.SourceError() != 0) return static_cast<int>(-bits_.SourceError());
    if (bits_.Overrun()) return RAR_BAD_DATA;
    r = Flush(out, std::min(pos_, entryEnd_));
    if (r != RAR_SUCCESS) return r;
    if (step == Step::kEndOfEntry) break;
    if (step == Step::kLimit && pos_ >= entryEnd_) {
      if (!ppmdBlock_) SkipEndOfEntry();
      break;
    }
  }
  if (pos_ < entryEnd_ || flushed_ != entryEnd_) return RAR_BAD_DATA;
  // Bytes a damaged final match wrote past the end belong to no entry.
  flushed_ = pos_;
  return RAR_SUCCESS;
}

int Rar29Decoder::ReadBlockHeader() {
  bits_.AlignToByte();
  int r = bits_.Bits(1) ? ReadPpmdHeader() : ReadLzTables();
  if (r == RAR_SUCCESS && bits_.Overrun()) r = RAR_BAD_DATA;
  return r;
}

int Rar29Decoder::ReadPpmdHeader() {
  const unsigned flags = bits_.Bits(7);
  uint32_t memory = 0;
  if (flags & 0x20) memory = (bits_.Bits(8) + 1) << 20;  // at most 256 MiB by construction
  if (flags & 0x40) escape_ = bits_.Bits(8);
  ppmdBlock_ = true;
  if (flags & 0x20) {
    unsigned order = (flags & 0x1F) + 1;
    if (order > 16) order = 16 + (order - 16) * 3;
    if (order == 1) {
      model_.Discard();
      return RAR_BAD_DATA;
    }
    if (!model_.Start(memory, order)) {
      model_.Discard();
      return RAR_NO_MEMORY;
    }
  } else if (!model_.Ready()) {
    return RAR_BAD_DATA;
  }
  if (!range_.Init(bits_)) return RAR_BAD_DATA;
  return RAR_SUCCESS;
}

int Rar29Decoder::ReadLzTables() {
  ppmdBlock_ = false;
  lastLow_ = lowRepeats_ = 0;
  if (!bits_.Bits(1)) std::memset(lengths_, 0, sizeof(lengths_));

  uint8_t preLengths[20] = {};
  for (unsigned i = 0; i < 20; ++i) {
    unsigned len = bits_.Bits(4);
    if (len != 15) {
      preLengths[i] = static_cast<uint8_t>(len);
      continue;
    }
    unsigned zeros = bits_.Bits(4);
    if (zeros == 0) {
      preLengths[i] = 15;
      continue;
    }
    for (zeros += 2; zeros > 0 && i < 20; --zeros) preLengths[i++] = 0;
    --i;
  }
  HuffmanTable pre(7);
  if (!pre.Build(preLengths, 20)) return RAR_BAD_DATA;

  for (unsigned i = 0; i < kTableSize;) {
    bits_.Refill();
    int sym = pre.Decode(bits_);
    if (sym < 0) return RAR_BAD_DATA;
    if (sym < 16) {
      lengths_[i] = static_cast<uint8_t>((lengths_[i] + sym) & 15);
      ++i;
      continue;
    }
    unsigned run = (sym & 1) ? 11 + bits_.Bits(7) : 3 + bits_.Bits(3);
    uint8_t value = 0;
    if (sym < 18) {
      if (i == 0) return RAR_BAD_DATA;
      value = lengths_[i - 1];
    }
    for (; run > 0 && i < kTableSize; --run) lengths_[i++] = value;
  }
  if (bits_.Overrun()) return RAR_BAD_DATA;
  if (!main_.Build(lengths_, 299) || !distance_.Build(lengths_ + 299, 60) ||
      !lowDistance_.Build(lengths_ + 359, 17) || !length_.Build(lengths_ + 376, 28))
    return RAR_BAD_DATA;
  tablesRead_ = true;
  return RAR_SUCCESS;
}

int Rar29Decoder::CopyMatch(uint32_t distance, uint32_t length) {
  if (distance == 0 || distance > pos_ || distance > kWindowSize) return RAR_BAD_DATA;
  uint8_t* w = window_.get();
  uint32_t to = static_cast<uint32_t>(pos_) & kMask;
  uint32_t from = (to - distance) & kMask;
  pos_ += length;
  if (to + length <= kWindowSize && from + length <= kWindowSize) {
    uint8_t* d = w + to;
    const uint8_t* s = w + from;
    if (distance >= 8) {
      // Eight bytes at a time, up to 7 past the end: into the slack after
      // the ring, or over bytes older than anything not yet passed on.
      uint8_t* const end = d + length;
      do {
        std::memcpy(d, s, 8);
        d += 8;
        s += 8;
      } while (d < end);
    } else {
      for (uint32_t i = 0; i < length; ++i) d[i] = s[i];
    }
    return RAR_SUCCESS;
  }
  for (uint32_t i = 0; i < length; ++i) w[(to + i) & kMask] = w[(from + i) & kMask];
  return RAR_SUCCESS;
}

int Rar29Decoder::DecodeLz(uint64_t limit, Step* step) {
  uint8_t* const w = window_.get();
  while (pos_ < limit) {
    bits_.Refill();
    int sym = main_.Decode(bits_);
    if (sym < 256) {
      if (sym < 0) return RAR_BAD_DATA;
      w[static_cast<uint32_t>(pos_) & kMask] = static_cast<uint8_t>(sym);
      ++pos_;
      continue;
    }
    uint32_t length, distance;
    if (sym >= 271) {
      unsigned slot = static_cast<unsigned>(sym) - 271;
      length = kLengthBase[slot] + 3u + bits_.Bits(kLengthBits[slot]);
      bits_.Refill();
      int d = distance_.Decode(bits_);
      if (d < 0) return RAR_BAD_DATA;
      distance = kDistance.base[d] + 1;
      unsigned extra = kDistance.bits[d];
      if (d >= 10) {
        if (extra > 4) distance += bits_.Bits(extra - 4) << 4;
        if (lowRepeats_ > 0) {
          --lowRepeats_;
          distance += lastLow_;
        } else {
          if (bits_.Available() < 16) bits_.Refill();
          int low = lowDistance_.Decode(bits_);
          if (low < 0) return RAR_BAD_DATA;
          if (low == 16) {
            lowRepeats_ = 15;
            distance += lastLow_;
          } else {
            distance += static_cast<uint32_t>(low);
            lastLow_ = static_cast<uint32_t>(low);
          }
        }
      } else {
        distance += bits_.Bits(extra);
      }
      if (distance >= 0x2000) {
        ++length;
        if (distance >= 0x40000) ++length;
      }
      recent_[3] = recent_[2];
      recent_[2] = recent_[1];
      recent_[1] = recent_[0];
      recent_[0] = distance;
    } else if (sym >= 263) {
      unsigned slot = static_cast<unsigned>(sym) - 263;
      distance = kShortBase[slot] + 1u + bits_.Bits(kShortBits[slot]);
      length = 2;
      recent_[3] = recent_[2];
      recent_[2] = recent_[1];
      recent_[1] = recent_[0];
      recent_[0] = distance;
    } else if (sym >= 259) {
      unsigned k = static_cast<unsigned>(sym) - 259;
      distance = recent_[k];
      for (; k > 0; --k) recent_[k] = recent_[k - 1];
      recent_[0] = distance;
      if (bits_.Available() < 16) bits_.Refill();
      int slot = length_.Decode(bits_);
      if (slot < 0) return RAR_BAD_DATA;
      length = kLengthBase[slot] + 2u + bits_.Bits(kLengthBits[slot]);
    } else if (sym == 258) {
      if (lastLength_ == 0) continue;
      distance = lastDistance_;
      length = lastLength_;
    } else if (sym == 257) {
      int r = ReadFilterFromLz();
      if (r != RAR_SUCCESS) return r;
      continue;
    } else {  // 256: end of block
      if (bits_.Bits(1)) {
        int r = ReadBlockHeader();
        if (r != RAR_SUCCESS) return r;
        *step = Step::kNewBlock;
        return RAR_SUCCESS;
      }
      tablesRead_ = bits_.Bits(1) == 0;
      *step = Step::kEndOfEntry;
      return RAR_SUCCESS;
    }
    lastDistance_ = distance;
    lastLength_ = length;
    if (CopyMatch(distance, length) != RAR_SUCCESS) return RAR_BAD_DATA;
  }
  *step = Step::kLimit;
  return RAR_SUCCESS;
}

// An entry that produced all its bytes inside an LZ block still has the
// end-of-block symbol after them, which says whether the next entry of a
// solid stream brings its own tables.
void Rar29Decoder::SkipEndOfEntry() {
  if (bits_.Overrun()) return;
  bits_.Refill();
  if (main_.Decode(bits_) != 256 || bits_.Overrun()) return;
  if (bits_.Bits(1) == 0) tablesRead_ = bits_.Bits(1) == 0;
  else tablesRead_ = false;
}

int Rar29Decoder::ReadFilterFromLz() {
  unsigned flags = bits_.Bits(8);
  unsigned size = (flags & 7) + 1;
  if (size == 7)
    size = bits_.Bits(8) + 7;
  else if (size == 8)
    size = bits_.Bits(16);
  announcement_.resize(size);
  for (unsigned i = 0; i < size; ++i) {
    announcement_[i] = static_cast<uint8_t>(bits_.Bits(8));
    if ((i & 1023) == 0 && bits_.Overrun()) return RAR_BAD_DATA;
  }
  if (bits_.Overrun()) return RAR_BAD_DATA;
  return filters_.Announce(flags, announcement_.data(), size, pos_);
}

int Rar29Decoder::ReadFilterFromPpmd() {
  auto next = [this]() -> int {
    int c = model_.DecodeSymbol(range_);
    if (range_.Failed() || bits_.Overrun()) return -1;
    return c;
  };
  int flags = next();
  if (flags < 0) return RAR_BAD_DATA;
  unsigned size = (static_cast<unsigned>(flags) & 7) + 1;
  if (size == 7) {
    int extra = next();
    if (extra < 0) return RAR_BAD_DATA;
    size = static_cast<unsigned>(extra) + 7;
  } else if (size == 8) {
    int high = next();
    int low = high < 0 ? -1 : next();
    if (low < 0) return RAR_BAD_DATA;
    size = static_cast<unsigned>(high) << 8 | static_cast<unsigned>(low);
  }
  announcement_.resize(size);
  for (unsigned i = 0; i < size; ++i) {
    int c = next();
    if (c < 0) return RAR_BAD_DATA;
    announcement_[i] = static_cast<uint8_t>(c);
  }
  return filters_.Announce(static_cast<unsigned>(flags), announcement_.data(), size, pos_);
}

int Rar29Decoder::DecodePpmd(uint64_t limit, Step* step) {
  uint8_t* const w = window_.get();
  while (pos_ < limit) {
    int c = model_.DecodeSymbol(range_);
    if (c < 0 || range_.Failed() || bits_.Overrun()) return RAR_BAD_DATA;
    if (static_cast<unsigned>(c) != escape_) {
      w[static_cast<uint32_t>(pos_) & kMask] = static_cast<uint8_t>(c);
      ++pos_;
      continue;
    }
    int command = model_.DecodeSymbol(range_);
    if (command < 0 || range_.Failed() || bits_.Overrun()) return RAR_BAD_DATA;
    switch (command) {
      case 0: {
        int r = ReadBlockHeader();
        if (r != RAR_SUCCESS) return r;
        *step = Step::kNewBlock;
        return RAR_SUCCESS;
      }
      case 2:
        *step = Step::kEndOfEntry;
        return RAR_SUCCESS;
      case 3: {
        int r = ReadFilterFromPpmd();
        if (r != RAR_SUCCESS) return r;
        break;
      }
      case 4: {
        uint32_t distance = 0;
        for (int i = 0; i < 3; ++i) {
          int b = model_.DecodeSymbol(range_);
          if (b < 0) return RAR_BAD_DATA;
          distance = distance << 8 | static_cast<uint32_t>(b);
        }
        int len = model_.DecodeSymbol(range_);
        if (len < 0 || range_.Failed() || bits_.Overrun()) return RAR_BAD_DATA;
        if (CopyMatch(distance + 2, static_cast<uint32_t>(len) + 32) != RAR_SUCCESS) return RAR_BAD_DATA;
        break;
      }
      case 5: {
        int len = model_.DecodeSymbol(range_);
        if (len < 0 || range_.Failed() || bits_.Overrun()) return RAR_BAD_DATA;
        if (CopyMatch(1, static_cast<uint32_t>(len) + 4) != RAR_SUCCESS) return RAR_BAD_DATA;
        break;
      }
      default:  // 1, and anything unassigned: the escape byte itself
        w[static_cast<uint32_t>(pos_) & kMask] = static_cast<uint8_t>(escape_);
        ++pos_;
        break;
    }
  }
  *step = Step::kLimit;
  return RAR_SUCCESS;
}

int Rar29Decoder::Emit(UnpackSink& out, uint64_t from, uint64_t to) {
  while (from < to) {
    uint32_t at = static_cast<uint32_t>(from) & kMask;
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(to - from, kWindowSize - at));
    int r = out.Put(window_.get() + at, n);
    if (r != RAR_SUCCESS) return r;
    from += n;
  }
  return RAR_SUCCESS;
}

int Rar29Decoder::Flush(UnpackSink& out, uint64_t upTo) {
  while (flushed_ < upTo) {
    if (!filters_.Empty()) {
      const PendingFilter& f = filters_.Front();
      if (f.start < flushed_) return RAR_BAD_DATA;  // overlaps a block already passed on
      if (f.start < upTo) {
        if (flushed_ < f.start) {
          int r = Emit(out, flushed_, f.start);
          if (r != RAR_SUCCESS) return r;
          flushed_ = f.start;
        }
        if (f.size > FilterTransform::kMaxBlock || f.start + f.size > entryEnd_) return RAR_BAD_DATA;
        if (f.start + f.size > pos_) return RAR_SUCCESS;  // the block is not complete yet
        int r = RunFilter(out);
        if (r != RAR_SUCCESS) return r;
        continue;
      }
    }
    int r = Emit(out, flushed_, upTo);
    if (r != RAR_SUCCESS) return r;
    flushed_ = upTo;
  }
  return RAR_SUCCESS;
}

// Filters the block at the front of the queue, and any stacked on it (same
// start and size), and passes the result on in place of the block.
int Rar29Decoder::RunFilter(UnpackSink& out) {
  const PendingFilter first = filters_.Front();
  filters_.PopFront();
  if (first.size == 0) return RAR_SUCCESS;
  if (first.kind == FilterKind::kUnknown) return RAR_NOT_SUPPORTED;
  filterData_.resize(first.size);
  filterSpare_.resize(first.size);
  uint32_t at = static_cast<uint32_t>(first.start) & kMask;
  uint32_t head = std::min(first.size, kWindowSize - at);
  std::memcpy(filterData_.data(), window_.get() + at, head);
  std::memcpy(filterData_.data() + head, window_.get(), first.size - head);

  uint8_t* data = filterData_.data();
  uint8_t* spare = filterSpare_.data();
  PendingFilter f = first;
  for (;;) {
    if (f.regs.r[4] != f.size) return RAR_BAD_DATA;
    const uint32_t offset = static_cast<uint32_t>(f.start - entryStart_);
    const uint8_t* result = FilterTransform::Run(f.kind, f.regs, data, f.size, offset, spare);
    if (result == nullptr) return f.kind == FilterKind::kUnknown ? RAR_NOT_SUPPORTED : RAR_BAD_DATA;
    if (result == spare) std::swap(data, spare);
    if (filters_.Empty() || filters_.Front().start != first.start || filters_.Front().size != first.size) break;
    f = filters_.Front();
    filters_.PopFront();
  }
  int r = out.Put(data, first.size);
  if (r != RAR_SUCCESS) return r;
  flushed_ = first.start + first.size;
  return RAR_SUCCESS;
}

}  // namespace rar29
}  // namespace unrar
