#include "Rar29Compressor.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>

#include "PrefixCode.h"
#include "unrar/decode/rar29/Rar29Tables.h"

namespace rarwriter {

namespace {

constexpr uint64_t kWindow = uint64_t{1} << 22;
constexpr uint64_t kMask = kWindow - 1;
constexpr uint64_t kMaxDistance = kWindow - (uint64_t{1} << 17);  // leaves room for the bytes fed ahead
constexpr unsigned kHashBits = 17;
constexpr unsigned kChainDepth = 16;
constexpr size_t kFeedAhead = 1 << 16;
constexpr size_t kBlockTokens = 1 << 16;

using unrar::rar29::kDistance;
using unrar::rar29::kLengthBase;
using unrar::rar29::kLengthBits;

unsigned LengthSlot(uint32_t v) {  // v = coded length - 3 (or - 2), 0..255
  unsigned j = 27;
  while (kLengthBase[j] > v) --j;
  return j;
}

unsigned DistanceSlot(uint32_t v) {  // v = distance - 1
  return static_cast<unsigned>(std::upper_bound(kDistance.base, kDistance.base + 60, v) - kDistance.base) - 1;
}

uint32_t LengthBonus(uint32_t distance) { return (distance >= 0x2000) + (distance >= 0x40000); }

}  // namespace

Rar29Compressor::Rar29Compressor()
    : window_(new uint8_t[kWindow]()),
      head_(size_t{1} << kHashBits, 0),
      chain_(new uint64_t[kWindow]()),
      out_(std::make_unique<BitWriter>()) {}

Rar29Compressor::~Rar29Compressor() = default;

void Rar29Compressor::Begin(bool continueStream) {
  if (!continueStream) start_ = filled_;
  coded_ = filled_;
  tokens_.clear();
  out_ = std::make_unique<BitWriter>();
}

void Rar29Compressor::Feed(const uint8_t* data, size_t size) {
  while (size > 0) {
    size_t n = std::min(size, kFeedAhead);
    for (size_t i = 0; i < n; ++i) window_[(filled_ + i) & kMask] = data[i];
    filled_ += n;
    data += n;
    size -= n;
    Match(false);
  }
}

void Rar29Compressor::Absorb(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) window_[(filled_ + i) & kMask] = data[i];
  filled_ += size;
  for (; coded_ + 3 <= filled_; ++coded_) Insert(coded_);
  coded_ = filled_;
}

std::string Rar29Compressor::Finish() {
  Match(true);
  FlushBlock(true);
  return out_->Take();
}

void Rar29Compressor::Insert(uint64_t at) {
  if (at + 3 > filled_) return;
  const uint8_t* w = window_.get();
  uint32_t key = uint32_t{w[at & kMask]} << 16 | uint32_t{w[(at + 1) & kMask]} << 8 | w[(at + 2) & kMask];
  uint32_t h = (key * 2654435761u) >> (32 - kHashBits);
  chain_[at & kMask] = head_[h];
  head_[h] = at + 1;
}

void Rar29Compressor::Match(bool final) {
  constexpr uint64_t kLookahead = 300;
  const uint64_t end = final ? filled_ : (filled_ > kLookahead ? filled_ - kLookahead : 0);
  const uint8_t* w = window_.get();
  while (coded_ < end) {
    const uint64_t here = coded_;
    const uint64_t avail = filled_ - here;
    uint32_t bestLength = 0, bestDistance = 0;
    if (avail >= 3) {
      uint32_t key = uint32_t{w[here & kMask]} << 16 | uint32_t{w[(here + 1) & kMask]} << 8 | w[(here + 2) & kMask];
      uint64_t candidate = head_[(key * 2654435761u) >> (32 - kHashBits)];
      const uint32_t most = static_cast<uint32_t>(std::min<uint64_t>(avail, 260));
      for (unsigned depth = 0; candidate != 0 && depth < kChainDepth; ++depth) {
        const uint64_t at = candidate - 1;
        if (at < start_ || at >= here || here - at > kMaxDistance) break;
        const uint32_t distance = static_cast<uint32_t>(here - at);
        const uint32_t limit = std::min<uint32_t>(most, 258 + LengthBonus(distance));
        if (bestLength >= limit || w[(at + bestLength) & kMask] != w[(here + bestLength) & kMask]) {
          candidate = chain_[at & kMask];  // cannot beat the best so far
          continue;
        }
        uint32_t len = 0;
        while (len < limit && w[(at + len) & kMask] == w[(here + len) & kMask]) ++len;
        if (len >= 3 + LengthBonus(distance) && len > bestLength) {
          bestLength = len;
          bestDistance = distance;
          if (len == limit) break;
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
    if (tokens_.size() >= kBlockTokens) FlushBlock(false);
  }
}

void Rar29Compressor::FlushBlock(bool last) {
  std::vector<uint32_t> mainFreq(299, 0), distFreq(60, 0), lowFreq(17, 0), lenFreq(28, 0);
  for (const Token& t : tokens_) {
    if (t.length == 0) {
      ++mainFreq[t.value];
      continue;
    }
    ++mainFreq[271 + LengthSlot(t.length - LengthBonus(t.value) - 3)];
    unsigned d = DistanceSlot(t.value - 1);
    ++distFreq[d];
    if (d >= 10) ++lowFreq[(t.value - 1 - kDistance.base[d]) & 15];
  }
  ++mainFreq[256];

  std::vector<uint8_t> mainLen = CodeLengths(mainFreq), distLen = CodeLengths(distFreq),
                       lowLen = CodeLengths(lowFreq), lenLen = CodeLengths(lenFreq);
  std::vector<uint8_t> all;
  all.insert(all.end(), mainLen.begin(), mainLen.end());
  all.insert(all.end(), distLen.begin(), distLen.end());
  all.insert(all.end(), lowLen.begin(), lowLen.end());
  all.insert(all.end(), lenLen.begin(), lenLen.end());

  // The 404 lengths as pre-code symbols: values, and runs of zeros.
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
      pre.push_back({19, 7, static_cast<uint32_t>(run - 11)});
    } else if (run >= 3) {
      pre.push_back({18, 3, static_cast<uint32_t>(run - 3)});
    } else {
      for (size_t k = 0; k < run; ++k) pre.push_back({0, 0, 0});
    }
    i += run;
  }
  std::vector<uint32_t> preFreq(20, 0);
  for (const PreSymbol& p : pre) ++preFreq[p.symbol];
  std::vector<uint8_t> preLen = CodeLengths(preFreq);
  std::vector<uint32_t> preCode = Codes(preLen);

  BitWriter& out = *out_;
  out.Align();
  out.Put(0, 1);  // LZ block
  out.Put(0, 1);  // lengths from scratch
  for (uint8_t len : preLen) {
    out.Put(len, 4);
    if (len == 15) out.Put(0, 4);
  }
  for (const PreSymbol& p : pre) {
    out.Put(preCode[p.symbol], preLen[p.symbol]);
    out.Put(p.extra, p.extraBits);
  }

  std::vector<uint32_t> mainCode = Codes(mainLen), distCode = Codes(distLen), lowCode = Codes(lowLen);
  for (const Token& t : tokens_) {
    if (t.length == 0) {
      out.Put(mainCode[t.value], mainLen[t.value]);
      continue;
    }
    const uint32_t coded = t.length - LengthBonus(t.value) - 3;
    const unsigned j = LengthSlot(coded);
    out.Put(mainCode[271 + j], mainLen[271 + j]);
    out.Put(coded - kLengthBase[j], kLengthBits[j]);
    const uint32_t v = t.value - 1;
    const unsigned d = DistanceSlot(v);
    out.Put(distCode[d], distLen[d]);
    const uint32_t extra = v - kDistance.base[d];
    if (d >= 10) {
      out.Put(extra >> 4, kDistance.bits[d] - 4u);
      out.Put(lowCode[extra & 15], lowLen[extra & 15]);
    } else {
      out.Put(extra, kDistance.bits[d]);
    }
  }
  tokens_.clear();

  out.Put(mainCode[256], mainLen[256]);
  if (last) {
    out.Put(0, 1);  // end of this entry's data
    out.Put(1, 1);  // the next entry of a solid stream starts with tables
  } else {
    out.Put(1, 1);  // tables follow
  }
  out.Align();
}

}  // namespace rarwriter
