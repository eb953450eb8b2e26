#include "Rar50Decoder.h"

#include <algorithm>
#include <array>

#include "RarLibrary.h"

namespace unrar {

std::unique_ptr<Decoder> MakeRar50Decoder() { return std::make_unique<rar50::Rar50Decoder>(); }

namespace rar50 {
namespace {

constexpr uint32_t kMaxMatch = 4097 + 3;  // the longest length slot plus the distance bonus
// Output is handed on at least this often, whatever the dictionary size.
constexpr uint64_t kFlushChunk = uint64_t{4} << 20;

struct Slot {
  uint32_t base;
  uint32_t bits;
};

// Length slots: 8 plain lengths from 2, then groups of four per extra bit.
constexpr std::array<Slot, Rar50Tables::kLengthSymbols> kLengthSlots = [] {
  std::array<Slot, Rar50Tables::kLengthSymbols> slots{};
  for (uint32_t s = 0; s < slots.size(); ++s) {
    if (s < 8) {
      slots[s] = {2 + s, 0};
    } else {
      // Slot 8 gets one extra bit and base 2 + (4 << 1) = 10, so it covers 10 and 11, and slot 9
      // starts at 12.
      const uint32_t bits = s / 4 - 1;
      slots[s] = {2 + ((4 | (s & 3)) << bits), bits};
    }
  }
  return slots;
}();

// Distance slots: 4 plain distances from 1, then pairs per extra bit; from
// 4 extra bits on, the low 4 come from their own code.
constexpr std::array<Slot, Rar50Tables::kDistanceSymbols> kDistanceSlots = [] {
  std::array<Slot, Rar50Tables::kDistanceSymbols> slots{};
  for (uint32_t s = 0; s < slots.size(); ++s) {
    if (s < 4) {
      slots[s] = {1 + s, 0};
    } else {
      // Slot 4 gets one extra bit and base 1 + (2 << 1) = 5, covering 5 and 6; slot 5 starts at 7.
      const uint32_t bits = s / 2 - 1;
      slots[s] = {1 + ((2 | (s & 1)) << bits), bits};
    }
  }
  return slots;
}();

inline uint32_t ReadLength(BitInput& in, unsigned slot) {
  const Slot s = kLengthSlots[slot];
  return s.base + in.Read(s.bits);
}

}  // namespace

int Rar50Decoder::DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) {
  ClearReason();
  const bool continuable = usable_;
  usable_ = false;
  if (params.format != 5 || params.unpVersion != 0) return Fail("compression version unknown", RAR_NOT_SUPPORTED);
  if (params.solid) {
    // A solid entry needs the stream before it, in a window at least as large.
    if (!continuable || !window_.Allocated()) return Fail("solid entry without a sound stream before it");
    if (params.windowSize > window_.Dictionary()) return Fail("solid entry declares a larger dictionary than the stream's");
  } else {
    if (const int result = window_.Allocate(params.windowSize); result != RAR_SUCCESS) return result;
    tables_.Clear();
    std::fill(std::begin(repeats_), std::end(repeats_), 0);
    lastLength_ = 0;
  }
  filters_.clear();
  filterBlock_.clear();
  entryStart_ = window_.Written();
  if (!params.sizeUnknown && params.unpackedSize > kUnknownSizeCap) return Fail("unpacked size beyond any disk");
  entryEnd_ = entryStart_ + (params.sizeUnknown ? kUnknownSizeCap : params.unpackedSize);
  emitted_ = entryStart_;
  input_.Reset(&in);
  inputOffset_ = 0;

  bool lastBlock = false;
  while (!lastBlock && window_.Written() < entryEnd_) {
    Block block;
    if (const int result = ReadBlockHeader(block); result != RAR_SUCCESS) return result;
    if (const int result = DecodeBlock(block, out); result != RAR_SUCCESS) return result;
    lastBlock = block.last;
  }
  if (params.sizeUnknown) {
    if (!lastBlock) return Fail("stream of unknown size longer than any disk");
    entryEnd_ = window_.Written();  // the stream's own end is the entry's
  }
  if (const int result = Flush(out, std::min(window_.Written(), entryEnd_)); result != RAR_SUCCESS) return result;
  if (window_.Written() < entryEnd_) return Fail("stream ends before the entry's size");
  if (emitted_ != entryEnd_) return Fail("filtered block reaches past the entry");
  // What a damaged stream decoded past the entry's end is not output.
  window_.MarkFlushed(window_.Written());
  filters_.clear();
  usable_ = true;
  return RAR_SUCCESS;
}

int Rar50Decoder::ReadBlockHeader(Block& block) {
  constexpr size_t kLongestHeader = 5;
  if (input_.Size() - inputOffset_ < kLongestHeader && !input_.SourceEnded()) {
    if (const int result = input_.Refill(inputOffset_, kLongestHeader); result != RAR_SUCCESS) return result;
    inputOffset_ = 0;
  }
  const size_t held = input_.Size() - inputOffset_;
  const uint8_t* header = input_.Data() + inputOffset_;
  if (held < 3) return Fail("packed data ends before a block header");
  const uint8_t flags = header[0];
  const unsigned sizeBytes = ((flags >> 3) & 7) + 1;
  if (sizeBytes > 3) return Fail("block size field longer than 3 bytes");
  if (held < 2 + sizeBytes) return Fail("packed data ends inside a block header");
  uint8_t check = 0x5A ^ flags;
  uint32_t size = 0;
  for (unsigned i = 0; i < sizeBytes; ++i) {
    check ^= header[2 + i];
    size |= uint32_t{header[2 + i]} << (8 * i);
  }
  if (check != header[1]) return Fail("block header fails its check byte");
  if (size == 0) return Fail("empty block");
  block.headerSize = 2 + sizeBytes;
  block.payloadSize = size;
  block.validBits = uint64_t{size - 1} * 8 + (flags & 7) + 1;
  block.last = (flags & 0x40) != 0;
  block.tables = (flags & 0x80) != 0;
  return RAR_SUCCESS;
}

int Rar50Decoder::DecodeBlock(const Block& block, UnpackSink& out) {
  const size_t whole = block.headerSize + block.payloadSize;
  if (input_.Size() - inputOffset_ < whole) {
    if (const int result = input_.Refill(inputOffset_, whole); result != RAR_SUCCESS) return result;
    inputOffset_ = 0;
    if (input_.Size() < whole) return Fail("packed data ends inside a block");
  }
  BitInput in;
  in.Reset(input_.Data() + inputOffset_ + block.headerSize, block.payloadSize, block.validBits);
  inputOffset_ += whole;

  if (block.tables) {
    if (const char* why = tables_.Read(in)) return Fail(why);
  } else if (!tables_.Valid()) {
    return Fail("block without tables and none before it");
  }
  while (!in.AtOrPastLimit() && window_.Written() < entryEnd_) {
    const uint64_t roomEnd = window_.Flushed() + std::min<uint64_t>(window_.Size(), kFlushChunk) - kMaxMatch - LzWindow::kCopyOverrun;
    bool filterNext = false;
    if (const int result = DecodeSymbols(in, std::min(roomEnd, entryEnd_), filterNext); result != RAR_SUCCESS) return result;
    if (filterNext) {
      if (const int result = ReadFilter(in); result != RAR_SUCCESS) return result;
      // A full queue goes to the flush, which runs the finished blocks.
      if (filters_.size() < kMaxFilters) continue;
    }
    if (const int result = Flush(out, std::min(window_.Written(), entryEnd_)); result != RAR_SUCCESS) return result;
  }
  return in.Overrun() ? Fail("symbols run past the block's end") : RAR_SUCCESS;
}

// The symbol loop. What makes its unchecked steps safe:
//  - input: the block sits in InputBuffer with at least 64 readable bytes
//    after it (the next block's, or the buffer's zero padding), so a
//    Refill() is legal anywhere up to a symbol past the block's end, and one
//    leaves enough bits for a main symbol with its length bits; the distance
//    part refills again. The loop stops once the bit position reaches the block's valid
//    bits, and DecodeBlock fails a block whose symbols ran past them.
//  - output: stopAt is kMaxMatch and the copy's overrun short of the oldest
//    byte not yet passed on; distances are bounded by the dictionary, and
//    the ring (twice that where it fits, else no copy runs past its match)
//    keeps the junk LzWindow::Copy leaves after a match out of their reach.
// State lives in locals and goes back on exit; the bit reader's address
// never leaves the loop (a filter record is read by the caller, after it),
// so it stays in registers however many bytes go into the window.
// Measured (bench/RESULTS.md, callgrind on 16 MiB of text, the whole bench
// program): 521.6 M instructions with the old length-branching copy and
// the reader escaping to the filter record; 467.6 M with the one 16-byte
// piece per short match; 415.0 M with the reader in registers and the
// tables' widths constant. 64 MiB: 0.246-0.280 s before, 0.167-0.193 s.
int Rar50Decoder::DecodeSymbols(BitInput& bits, uint64_t stopAt, bool& filterNext) {
  BitInput in = bits;  // locals, so stores into the window cannot alias them
  uint8_t* const ring = window_.Data();
  const size_t mask = window_.Mask();
  const size_t wideSpan = window_.WideSpan();
  const uint64_t ringSize = window_.Dictionary();
  uint64_t written = window_.Written();
  const uint64_t limit = in.Limit();
  uint64_t repeats[4] = {repeats_[0], repeats_[1], repeats_[2], repeats_[3]};
  uint32_t lastLength = lastLength_;
  int result = RAR_SUCCESS;

  while (written < stopAt && in.Position() < limit) {
    in.Refill();
    const int symbol = tables_.main.Decode(in);
    if (static_cast<unsigned>(symbol) < 256) [[likely]] {
      ring[written & mask] = static_cast<uint8_t>(symbol);
      ++written;
      continue;
    }
    uint64_t distance;
    uint32_t length;
    if (symbol >= 262) {
      length = ReadLength(in, static_cast<unsigned>(symbol - 262));
      const int slot = tables_.distance.Decode(in);
      if (slot < 0) [[unlikely]] {
        result = Fail("distance read with a code the table lacks");
        break;
      }
      const Slot s = kDistanceSlots[static_cast<unsigned>(slot)];
      in.Refill();
      distance = s.base;
      if (s.bits >= 4) {
        distance += uint64_t{in.Read(s.bits - 4)} << 4;
        const int low = tables_.lowDistance.Decode(in);
        if (low < 0) [[unlikely]] {
          result = Fail("low distance bits read with a code the table lacks");
          break;
        }
        distance += static_cast<unsigned>(low);
      } else {
        distance += in.Read(s.bits);
      }
      length += (distance > 0x100) + (distance > 0x2000) + (distance > 0x40000);
      repeats[3] = repeats[2];
      repeats[2] = repeats[1];
      repeats[1] = repeats[0];
      repeats[0] = distance;
    } else if (symbol >= 258) {
      const unsigned k = static_cast<unsigned>(symbol - 258);
      distance = repeats[k];
      for (unsigned j = k; j > 0; --j) repeats[j] = repeats[j - 1];
      repeats[0] = distance;
      in.Refill();
      const int slot = tables_.length.Decode(in);
      if (slot < 0) [[unlikely]] {
        result = Fail("match length read with a code the table lacks");
        break;
      }
      length = ReadLength(in, static_cast<unsigned>(slot));
    } else if (symbol == 257) {
      if (lastLength == 0) continue;
      distance = repeats[0];
      length = lastLength;
    } else if (symbol == 256) {
      filterNext = true;
      break;
    } else {
      result = Fail("symbol read with a code the main table lacks");
      break;
    }
    lastLength = length;
    // Never before the stream's first byte, never further back than the ring.
    if (distance == 0 || distance > std::min(written, ringSize)) [[unlikely]] {
      result = Fail("distance beyond the data decoded so far");
      break;
    }
    LzWindow::Copy(ring, mask, wideSpan, static_cast<size_t>(written & mask), static_cast<size_t>(distance), length);
    written += length;
  }

  window_.SetWritten(written);
  std::copy(std::begin(repeats), std::end(repeats), repeats_);
  lastLength_ = lastLength;
  bits = in;
  return result;
}

int Rar50Decoder::ReadFilter(BitInput& in) {
  // start and length: 2 bits of byte count - 1, then that many bytes, low first
  const auto number = [&in] {
    in.Refill();
    const unsigned bytes = in.Read(2) + 1;
    uint32_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) value |= in.Read(8) << (8 * i);
    return value;
  };
  Rar50Filter filter;
  const uint32_t start = number();
  filter.length = number();
  in.Refill();
  const unsigned type = in.Read(3);
  if (type > static_cast<unsigned>(FilterType::Arm)) return Fail("filter type unknown");
  filter.type = static_cast<FilterType>(type);
  if (filter.type == FilterType::Delta) filter.channels = in.Read(5) + 1;
  if (filter.length < Rar50Filter::kMinLength || filter.length > Rar50Filter::kMaxLength) return Fail("filter block length out of range");
  filter.start = window_.Written() + start;
  filter.entryOffset = filter.start - entryStart_;
  if (!filters_.empty() && filter.start < filters_.back().start + filters_.back().length) return Fail("filter block overlaps the one before");
  if (filters_.size() >= kMaxFilters) return Fail("more filtered blocks pending than any archiver writes");
  filters_.push_back(filter);
  return RAR_SUCCESS;
}

// Two counters advance here. The window's flushed position covers bytes that may be overwritten,
// while emitted_ covers bytes the sink has received; emitted_ lags behind while a filtered block
// is only partly gathered, and DecodeEntry relies on that to notice an unfinished one.
int Rar50Decoder::Flush(UnpackSink& out, uint64_t upTo) {
  uint64_t flushed = window_.Flushed();
  while (flushed < upTo) {
    if (filters_.empty() || filters_.front().start > flushed) {
      const uint64_t next = filters_.empty() ? upTo : std::min(upTo, filters_.front().start);
      if (const int result = window_.FlushTo(next, out); result != RAR_SUCCESS) return result;
      flushed = emitted_ = next;
      continue;
    }
    // Inside the front filter's block: gather it, and once whole, transform
    // and hand it on.
    const Rar50Filter& filter = filters_.front();
    const uint64_t end = filter.start + filter.length;
    // A block may be gathered over several calls. With a filter over 5000 to 6000 and upTo at
    // 5600, 600 bytes are copied now and 400 later, and the window can reuse the first part in
    // between.
    const size_t take = static_cast<size_t>(std::min(upTo, end) - flushed);
    if (filterBlock_.empty()) filterBlock_.reserve(filter.length);
    const size_t have = filterBlock_.size();
    filterBlock_.resize(have + take);
    window_.CopyOut(flushed, take, filterBlock_.data() + have);
    flushed += take;
    window_.MarkFlushed(flushed);
    if (flushed == end) {
      filter.Apply(filterBlock_.data(), filterScratch_);
      if (const int result = out.Put(filterBlock_.data(), filter.length); result != RAR_SUCCESS) return result;
      emitted_ = end;
      filterBlock_.clear();
      // Popped last, because filter refers to the queue's front element and is used up to the Put
      // call.
      filters_.pop_front();
    }
  }
  return RAR_SUCCESS;
}

}  // namespace rar50
}  // namespace unrar
