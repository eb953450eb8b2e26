/*
 * Decodes LZ data whose fixed codes are chosen by adaptive averages. DecodeEntry checks the
 * parameters, starts or continues a stream, then alternates DecodeSteps with a flush of the window
 * until the entry's size is reached. DecodeSteps reads flag bits to choose between Literal,
 * LongMatch and ShortMatch, which write into the window and adjust the averages, weights and
 * tables that steer later steps. Those updates must keep their exact order, since one wrong value
 * misreads what follows. A solid entry is accepted only after one that finished successfully.
 */
#include "Rar15Decoder.h"

#include <algorithm>
#include <bit>

#include "RarLibrary.h"

namespace unrar {

std::unique_ptr<Decoder> MakeRar15Decoder() { return std::make_unique<rar15::Rar15Decoder>(); }

namespace rar15 {

namespace {

constexpr uint32_t kMaxMatch = 300;  // above the longest match (266) and the copy's overrun
static_assert(kMaxMatch >= 266 + LzWindow::kCopyOverrun);
constexpr unsigned kFlagCode = 2;     // the Huffman code of flag bytes, near distances and stored-mode matches

// Adds v to a running average that forgets at 2^-shift per step.
void Update(uint32_t& average, uint32_t value, unsigned shift) {
  // A constant value settles the average just below value << shift, so with shift 8 it is about
  // 256 times the recent mean. The literal average's start value 0x3500 thus stands for a mean
  // index of 53.
  average += value;
  average -= average >> shift;
}

unsigned LiteralCode(uint32_t average) {
  return average < 0x0E00 ? 0 : average < 0x3600 ? 1 : average < 0x5E00 ? 2 : average < 0x7600 ? 3 : 4;
}

unsigned DistanceCode(uint32_t average) { return average < 0x700 ? 0 : average < 0x2900 ? 1 : 2; }

}  // namespace

int Rar15Decoder::DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) {
  ClearReason();
  const bool continuable = usable_;
  // Stays false until the very end, so that every early return below bars a solid entry from
  // following.
  usable_ = false;
  if (params.format != 4 || params.unpVersion != 15) return RAR_NOT_SUPPORTED;
  if (params.unpackedSize > (uint64_t{1} << 62)) return Fail("unpacked size beyond any stream");
  if (params.solid) {
    if (!continuable) return Fail("solid entry without a sound stream before it");
  } else if (const int result = StartStream(); result != RAR_SUCCESS) {
    return result;
  }
  flags_ = flagBits_ = 0;
  stored_ = false;
  repeats_ = 0;
  const uint64_t entryEnd = window_.Written() + params.unpackedSize;
  if (const int result = bits_.Start(in); result != RAR_SUCCESS) return result;

  while (window_.Written() < entryEnd) {
    if (const int result = bits_.Ensure(); result != RAR_SUCCESS) return result;
    if (bits_.Exhausted()) return Fail("stream ends before the entry's size");
    // Keeps a step from overwriting unflushed bytes. A step may start with up to 65536 - 300 - 1 =
    // 65235 bytes pending, and the longest match takes that to 65501, still inside the window.
    const uint64_t stopAt = std::min(entryEnd, window_.Flushed() + window_.Size() - kMaxMatch);
    if (const int result = DecodeSteps(stopAt); result != RAR_SUCCESS) return result;
    if (const int result = window_.FlushTo(std::min(window_.Written(), entryEnd), out); result != RAR_SUCCESS)
      return result;
  }
  if (bits_.Overrun()) return Fail("packed data ends inside the last code");
  // The last match may run past the entry's end. Its extra bytes are not output, but they stay in
  // the window and count as written for a solid successor.
  window_.MarkFlushed(window_.Written());
  usable_ = true;
  return RAR_SUCCESS;
}

int Rar15Decoder::StartStream() {
  // Matches may read from before the stream's start, which must be zeros.
  if (const int result = window_.AllocateZeroed(kWindowSize); result != RAR_SUCCESS) return result;
  averageLiteral_ = 0x3500;
  averageDistance_ = averageLength_ = averageSelector_ = averageNear_ = 0;
  longDistanceFrom_ = 0x2001;
  // Equal weights mean no match is expected, so at first a single 1 flag bit stands for a literal.
  literalWeight_ = matchWeight_ = 0x80;
  literalRun_ = 0;
  alternateSelectors_ = false;
  flagRanks_.Reset(RankTable::Start::Descending);
  literalRanks_.Reset(RankTable::Start::Ascending);
  distanceRanks_.Reset(RankTable::Start::AscendingSpread);
  for (unsigned i = 0; i < 256; ++i) nearDistances_[i] = static_cast<uint8_t>(i);
  std::fill(std::begin(recent_), std::end(recent_), 0u);
  recentIndex_ = 0;
  lastDistance_ = lastLength_ = 0;
  return RAR_SUCCESS;
}

int Rar15Decoder::DecodeSteps(uint64_t stopAt) {
  BitInput in = bits_.In();
  uint64_t written = window_.Written();
  const uint64_t safeEnd = bits_.SafeEnd();
  const char* why = nullptr;
  // One refill covers any step: at most 46 bits.
  while (why == nullptr && written < stopAt && in.Position() < safeEnd) {
    in.Refill();
    if (stored_) {
      why = Literal(in, written);
      continue;
    }
    // The expected kind costs one flag bit, a 1. The other kind is 01 and a short match is 00. The
    // two bits may straddle flag bytes, as FlagBit loads a new one whenever the last is spent.
    const bool expectMatch = matchWeight_ > literalWeight_;
    unsigned bit = 0;
    if ((why = FlagBit(in, bit)) != nullptr) break;
    if (bit) {
      why = expectMatch ? LongMatch(in, written) : Literal(in, written);
      continue;
    }
    if ((why = FlagBit(in, bit)) != nullptr) break;
    if (bit) {
      why = expectMatch ? Literal(in, written) : LongMatch(in, written);
    } else {
      why = ShortMatch(in, written);
    }
  }
  window_.SetWritten(written);
  bits_.In() = in;
  return why != nullptr ? Fail(why) : RAR_SUCCESS;
}

const char* Rar15Decoder::FlagBit(BitInput& in, unsigned& bit) {
  if (flagBits_ == 0) {
    const int symbol = codes_.Huffman(kFlagCode).Decode(in);
    if (symbol == 256) return "flag byte of symbol 256";
    flags_ = flagRanks_.Lookup(static_cast<unsigned>(symbol), 0xFF);
    flagBits_ = 8;
  }
  --flagBits_;
  bit = (flags_ >> flagBits_) & 1;
  return nullptr;
}

// Also a step in stored mode, where symbol 0 escapes to a match or out.
const char* Rar15Decoder::Literal(BitInput& in, uint64_t& written) {
  const int symbol = codes_.Huffman(LiteralCode(averageLiteral_)).Decode(in);
  unsigned index;
  if (stored_) {
    if (symbol == 0) {
      if (in.Read(1)) {
        stored_ = false;
        literalRun_ = 0;
        return nullptr;
      }
      const uint32_t length = in.Read(1) ? 4 : 3;
      const int high = codes_.Huffman(kFlagCode).Decode(in);
      // Stored-mode matches skip Remember and recent_, so later repeats do not see them. A high
      // part of 3 and low bits of 5 give distance 3 * 32 + 5 = 101.
      Copy(written, static_cast<uint32_t>(high) << 5 | in.Read(5), length);
      return nullptr;
    }
    index = static_cast<unsigned>(symbol - 1);
  } else {
    index = static_cast<unsigned>(symbol) & 0xFF;
    // Stored mode reads no flag bits, so it begins only once the current flag byte is spent. The
    // earliest literal that can switch is the 17th in a row.
    if (literalRun_ >= 16 && flagBits_ == 0) stored_ = true;
    ++literalRun_;
  }
  Update(averageLiteral_, index, 8);
  literalWeight_ += 16;
  // From 0x80, the eighth literal reaches 0x100, which sets this weight to 0x90 and halves the
  // other. LongMatch does the same with the roles exchanged.
  if (literalWeight_ > 0xFF) {
    literalWeight_ = 0x90;
    matchWeight_ >>= 1;
  }
  window_.Data()[written & window_.Mask()] = literalRanks_.Lookup(index, 0xA1);
  ++written;
  return nullptr;
}

const char* Rar15Decoder::LongMatch(BitInput& in, uint64_t& written) {
  literalRun_ = 0;
  matchWeight_ += 16;
  if (matchWeight_ > 0xFF) {
    matchWeight_ = 0x90;
    literalWeight_ >>= 1;
  }
  uint32_t raw;
  if (averageLength_ >= 64) {
    raw = static_cast<uint32_t>((averageLength_ >= 122 ? codes_.Length2() : codes_.Length1()).Decode(in));
  } else {
    // Unary, up to seven zeros before a one; eight zeros escape to 8 bits.
    const uint32_t next = in.Peek(8);
    // The bits 00010110 have three leading zeros, so raw is 3 and four bits are consumed.
    if (next != 0) {
      raw = static_cast<uint32_t>(std::countl_zero(static_cast<uint8_t>(next)));
      in.Skip(raw + 1);
    } else {
      in.Skip(8);
      raw = in.Read(8);
    }
  }
  const int index = codes_.Huffman(DistanceCode(averageDistance_)).Decode(in);
  if (index == 256) return "long-match distance of symbol 256";
  const uint32_t distance = uint32_t{distanceRanks_.Lookup(static_cast<unsigned>(index), 0xFF)} << 7 | in.Read(7);
  uint32_t length = raw + 3;
  // The threshold is at least 0x2001, so the two bonuses never meet, and the longest match is 255
  // + 3 + 8 = 266.
  if (distance >= longDistanceFrom_) ++length;
  if (distance <= 256) length += 8;

  // This match is judged by the old threshold, while the new one is drawn from averages not yet
  // updated with it.
  const uint32_t previousFrom = longDistanceFrom_;
  const bool far = averageNear_ > 0xB0 || (averageLiteral_ >= 0x2A00 && averageLength_ < 0x40);
  longDistanceFrom_ = far ? 0x7F00 : 0x2001;
  Update(averageLength_, raw, 5);
  Update(averageDistance_, static_cast<uint32_t>(index), 8);
  if (raw == 0 && distance <= previousFrom) {
    Update(averageNear_, 1, 8);
  } else if (raw != 1 && raw != 4 && averageNear_ > 0) {
    --averageNear_;
  }
  recent_[recentIndex_++ & 3] = distance;
  Remember(distance, length);
  Copy(written, distance, length);
  return nullptr;
}

const char* Rar15Decoder::ShortMatch(BitInput& in, uint64_t& written) {
  literalRun_ = 0;
  // After two repeats by selector 9, one bit asks for another. Literals and long matches in
  // between do not clear the count.
  if (repeats_ == 2) {
    if (in.Read(1)) {
      Copy(written, lastDistance_, lastLength_);
      return nullptr;
    }
    repeats_ = 0;
  }
  const unsigned set = (alternateSelectors_ ? 0 : 1) + (averageSelector_ < 37 ? 0 : 2);
  const unsigned selector = Rar15Codes::Selector(in, set);
  if (selector < 9) {
    repeats_ = 0;
    Update(averageSelector_, selector, 4);
    const unsigned k = static_cast<unsigned>(codes_.Huffman(kFlagCode).Decode(in)) & 0xFF;
    const uint32_t distance = nearDistances_[k] + 1u;
    // Moves the distance one place forward: distance 6 starts at index 5 and after one use is
    // found at index 4.
    if (k > 0) std::swap(nearDistances_[k], nearDistances_[k - 1]);
    recent_[recentIndex_++ & 3] = distance;
    Remember(distance, selector + 2);
    Copy(written, distance, selector + 2);
    return nullptr;
  }
  if (selector == 9) {
    ++repeats_;
    Copy(written, lastDistance_, lastLength_);
    return nullptr;
  }
  repeats_ = 0;
  if (selector == 14) {
    const uint32_t length = static_cast<uint32_t>(codes_.Length2().Decode(in)) + 5;
    const uint32_t distance = in.Read(15) + 0x8000;
    Remember(distance, length);
    Copy(written, distance, length);
    return nullptr;
  }
  // Selector 10 names the newest of the four distances, 13 the oldest. Unsigned wrap-around of the
  // index is harmless under the mask.
  const uint32_t distance = recent_[(recentIndex_ - (selector - 9)) & 3];
  const int symbol = codes_.Length1().Decode(in);
  if (selector == 10 && symbol == 255) {
    // Not a match: the other selector codes from here on.
    alternateSelectors_ = !alternateSelectors_;
    return nullptr;
  }
  uint32_t length = static_cast<uint32_t>(symbol) + 2;
  if (distance > 256) ++length;
  if (distance >= longDistanceFrom_) ++length;
  recent_[recentIndex_++ & 3] = distance;
  Remember(distance, length);
  Copy(written, distance, length);
  return nullptr;
}

void Rar15Decoder::Remember(uint32_t distance, uint32_t length) {
  lastDistance_ = distance;
  lastLength_ = length;
}

void Rar15Decoder::Copy(uint64_t& written, uint32_t distance, uint32_t length) {
  // Distance 0 names the slot being written: the byte one window size back.
  const size_t back = distance == 0 ? kWindowSize : distance;
  LzWindow::Copy(window_.Data(), window_.Mask(), window_.WideSpan(), static_cast<size_t>(written & window_.Mask()), back, length);
  written += length;
}

}  // namespace rar15
}  // namespace unrar
