#include "Rar20Compressor.h"

#include <algorithm>
#include <array>

#include "PrefixCode.h"

namespace rarwriter {

namespace {

// The buffer holds the 1 MiB the format can reach back plus what is fed
// ahead of the matcher.
constexpr uint64_t kBuffer = uint64_t{1} << 21;
constexpr uint64_t kMask = kBuffer - 1;
constexpr uint64_t kMaxDistance = uint64_t{1} << 20;
constexpr unsigned kHashBits = 17;
constexpr unsigned kChainDepth = 16;
constexpr size_t kFeedAhead = 1 << 16;
constexpr size_t kBlockTokens = 1 << 15;

constexpr unsigned kMainSymbols = 298;
constexpr unsigned kNewTable = 269;
constexpr unsigned kFirstMatch = 270;
constexpr size_t kTrailer = 4;

constexpr uint8_t kLengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                     24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

struct DistanceSlots {
  std::array<uint32_t, 48> base;
  std::array<uint8_t, 48> bits;
};
constexpr DistanceSlots kDistance = [] {
  DistanceSlots slots{};
  uint32_t base = 0;
  for (unsigned s = 0; s < 48; ++s) {
    slots.bits[s] = static_cast<uint8_t>(s < 4 ? 0 : s < 36 ? s / 2 - 1 : 16);
    slots.base[s] = base;
    base += uint32_t{1} << slots.bits[s];
  }
  return slots;
}();

unsigned LengthSlot(uint32_t v) {  // v = coded length - 3, 0..255
  unsigned j = 27;
  while (kLengthBase[j] > v) --j;
  return j;
}

unsigned DistanceSlot(uint32_t v) {  // v = distance - 1
  return static_cast<unsigned>(std::upper_bound(kDistance.base.begin(), kDistance.base.end(), v) - kDistance.base.begin()) - 1;
}

// The decoder adds these to a new match's coded length.
uint32_t LengthBonus(uint32_t distance) { return (distance >= 0x2000) + (distance >= 0x40000); }

}  // namespace

Rar20Compressor::Rar20Compressor()
    : window_(new uint8_t[kBuffer]()),
      head_(size_t{1} << kHashBits, 0),
      chain_(new uint64_t[kBuffer]()),
      out_(std::make_unique<BitWriter>()) {}

Rar20Compressor::~Rar20Compressor() = default;

void Rar20Compressor::Begin(bool continueStream) {
  if (!continueStream) {
    start_ = filled_;
    mainLengths_.clear();
  }
  coded_ = filled_;
  tokens_.clear();
  out_ = std::make_unique<BitWriter>();
}

void Rar20Compressor::Feed(const uint8_t* data, size_t size) {
  while (size > 0) {
    const size_t n = std::min(size, kFeedAhead);
    for (size_t i = 0; i < n; ++i) window_[(filled_ + i) & kMask] = data[i];
    filled_ += n;
    data += n;
    size -= n;
    Match(false);
  }
}

std::string Rar20Compressor::Finish() {
  Match(true);
  if (!tokens_.empty()) FlushBlock();
  // unar 1.10 reads a few bytes ahead of the last code and fails where they
  // are missing; the decoders ignore what follows the entry's last code.
  return out_->Take() + std::string(kTrailer, '\0');
}

void Rar20Compressor::Insert(uint64_t at) {
  if (at + 3 > filled_) return;
  const uint8_t* w = window_.get();
  const uint32_t key = uint32_t{w[at & kMask]} << 16 | uint32_t{w[(at + 1) & kMask]} << 8 | w[(at + 2) & kMask];
  const uint32_t h = (key * 2654435761u) >> (32 - kHashBits);
  chain_[at & kMask] = head_[h];
  head_[h] = at + 1;
}

void Rar20Compressor::Match(bool final) {
  constexpr uint64_t kLookahead = 300;
  const uint64_t end = final ? filled_ : (filled_ > kLookahead ? filled_ - kLookahead : 0);
  const uint8_t* w = window_.get();
  while (coded_ < end) {
    const uint64_t here = coded_;
    const uint64_t avail = filled_ - here;
    uint32_t bestLength = 0, bestDistance = 0;
    if (avail >= 3) {
      const uint32_t key = uint32_t{w[here & kMask]} << 16 | uint32_t{w[(here + 1) & kMask]} << 8 | w[(here + 2) & kMask];
      uint64_t candidate = head_[(key * 2654435761u) >> (32 - kHashBits)];
      const uint32_t most = static_cast<uint32_t>(std::min<uint64_t>(avail, 260));
      for (unsigned depth = 0; candidate != 0 && depth < kChainDepth; ++depth) {
        const uint64_t at = candidate - 1;
        if (at < start_ || at >= here || here - at > kMaxDistance) break;
        const uint32_t distance = static_cast<uint32_t>(here - at);
        const uint32_t limit = std::min<uint32_t>(most, 258 + LengthBonus(distance));
        if (bestLength < limit && w[(at + bestLength) & kMask] == w[(here + bestLength) & kMask]) {
          uint32_t len = 0;
          while (len < limit && w[(at + len) & kMask] == w[(here + len) & kMask]) ++len;
          if (len >= 3 + LengthBonus(distance) && len > bestLength) {
            bestLength = len;
            bestDistance = distance;
            if (len == limit) break;
          }
        }
        candidate = chain_[at & kMask];
      }
    }
    if (bestLength > 0) {
      tokens_.push_back(Token{bestLength, bestDistance});
      for (uint32_t k = 0; k < bestLength; ++k) Insert(here + k);
      coded_ += bestLength;
    } else {
      tokens_.push_back(Token{0, w[here & kMask]});
      Insert(here);
      ++coded_;
    }
    if (tokens_.size() >= kBlockTokens) FlushBlock();
  }
}

// A table block (after the new-table symbol of the code in force, unless it
// opens the stream), then the block's symbols.
void Rar20Compressor::FlushBlock() {
  std::vector<uint32_t> mainFreq(kMainSymbols, 0), distFreq(48, 0), lenFreq(28, 0);
  for (const Token& t : tokens_) {
    if (t.length == 0) {
      ++mainFreq[t.value];
      continue;
    }
    ++mainFreq[kFirstMatch + LengthSlot(t.length - LengthBonus(t.value) - 3)];
    ++distFreq[DistanceSlot(t.value - 1)];
  }
  ++mainFreq[kNewTable];  // so that the next block can be announced
  const std::vector<uint8_t> mainLen = CodeLengths(mainFreq), distLen = CodeLengths(distFreq),
                             lenLen = CodeLengths(lenFreq);
  std::vector<uint8_t> all(mainLen);
  all.insert(all.end(), distLen.begin(), distLen.end());
  all.insert(all.end(), lenLen.begin(), lenLen.end());

  // The 374 lengths as pre-code symbols: values (fresh lengths, so the
  // value itself), and runs of zeros.
  struct PreSymbol {
    uint8_t symbol;
    uint8_t extraBits;
    uint32_t extra;
  };
  std::vector<PreSymbol> pre;
  for (size_t i = 0; i < all.size();) {
    if (all[i] != 0) {
      pre.push_back({all[i], 0, 0});
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < all.size() && all[i + run] == 0 && run < 138) ++run;
    if (run >= 11) {
      pre.push_back({18, 7, static_cast<uint32_t>(run - 11)});
    } else if (run >= 3) {
      pre.push_back({17, 3, static_cast<uint32_t>(run - 3)});
    } else {
      for (size_t k = 0; k < run; ++k) pre.push_back({0, 0, 0});
    }
    i += run;
  }
  std::vector<uint32_t> preFreq(19, 0);
  for (const PreSymbol& p : pre) ++preFreq[p.symbol];
  const std::vector<uint8_t> preLen = CodeLengths(preFreq);
  const std::vector<uint32_t> preCode = Codes(preLen);

  BitWriter& out = *out_;
  if (!mainLengths_.empty()) {
    const std::vector<uint32_t> previous = Codes(mainLengths_);
    out.Put(previous[kNewTable], mainLengths_[kNewTable]);
  }
  out.Put(0, 1);  // LZ block
  out.Put(0, 1);  // lengths from scratch
  for (uint8_t len : preLen) out.Put(len, 4);
  for (const PreSymbol& p : pre) {
    out.Put(preCode[p.symbol], preLen[p.symbol]);
    out.Put(p.extra, p.extraBits);
  }

  const std::vector<uint32_t> mainCode = Codes(mainLen), distCode = Codes(distLen);
  for (const Token& t : tokens_) {
    if (t.length == 0) {
      out.Put(mainCode[t.value], mainLen[t.value]);
      continue;
    }
    const uint32_t coded = t.length - LengthBonus(t.value) - 3;
    const unsigned j = LengthSlot(coded);
    out.Put(mainCode[kFirstMatch + j], mainLen[kFirstMatch + j]);
    out.Put(coded - kLengthBase[j], kLengthBits[j]);
    const uint32_t v = t.value - 1;
    const unsigned d = DistanceSlot(v);
    out.Put(distCode[d], distLen[d]);
    out.Put(v - kDistance.base[d], kDistance.bits[d]);
  }
  tokens_.clear();
  mainLengths_ = mainLen;
}

}  // namespace rarwriter
