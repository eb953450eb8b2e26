#include "Rar20Compressor.h"

#include <algorithm>

#include "HashChainMatcher.h"
#include "PrefixCode.h"
#include "decode/rar20/Rar20Tables.h"

namespace rarwriter {

namespace {

// The buffer holds the 1 MiB the format can reach back plus what is fed
// ahead of the matcher.
constexpr uint64_t kBuffer = uint64_t{1} << 21;
constexpr uint64_t kMaxDistance = uint64_t{1} << 20;
constexpr size_t kBlockTokens = 1 << 15;

constexpr unsigned kMainSymbols = 298;
constexpr unsigned kNewTable = 269;
constexpr unsigned kFirstMatch = 270;
constexpr size_t kTrailer = 4;

using unrar::rar20::kDistance;
using unrar::rar20::kLengthBase;
using unrar::rar20::kLengthBits;

unsigned LengthSlot(uint32_t v) {  // v = coded length - 3, 0..255
  unsigned j = 27;
  while (kLengthBase[j] > v) --j;
  return j;
}

unsigned DistanceSlot(uint32_t v) {  // v = distance - 1
  return static_cast<unsigned>(std::upper_bound(kDistance.base, kDistance.base + 48, v) - kDistance.base) - 1;
}

}  // namespace

Rar20Compressor::Rar20Compressor()
    : lz_(std::make_unique<HashChainMatcher>(kBuffer, kMaxDistance, kBlockTokens, [this] { FlushBlock(); })),
      out_(std::make_unique<BitWriter>()) {}

Rar20Compressor::~Rar20Compressor() = default;

void Rar20Compressor::Begin(bool continueStream) {
  if (!continueStream) mainLengths_.clear();
  lz_->Begin(continueStream);
  out_ = std::make_unique<BitWriter>();
}

void Rar20Compressor::Feed(const uint8_t* data, size_t size) { lz_->Feed(data, size); }

std::string Rar20Compressor::Finish() {
  lz_->Finish();
  if (!lz_->Tokens().empty()) FlushBlock();
  // unar 1.10 reads a few bytes ahead of the last code and fails where they
  // are missing; the decoders ignore what follows the entry's last code.
  return out_->Take() + std::string(kTrailer, '\0');
}

// A table block (after the new-table symbol of the code in force, unless it
// opens the stream), then the block's symbols.
void Rar20Compressor::FlushBlock() {
  std::vector<LzToken>& tokens = lz_->Tokens();
  std::vector<uint32_t> mainFreq(kMainSymbols, 0), distFreq(48, 0), lenFreq(28, 0);
  for (const LzToken& t : tokens) {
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

  // The 374 lengths as pre-code symbols.
  const std::vector<PreSymbol> pre = ZeroRunPreSymbols(all, 17, 18);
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
  for (const LzToken& t : tokens) {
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
  tokens.clear();
  mainLengths_ = mainLen;
}

}  // namespace rarwriter
