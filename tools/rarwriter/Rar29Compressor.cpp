/*
 * Writes the matcher's tokens as RAR 2.9 LZ blocks. The matcher calls FlushBlock whenever 65536
 * tokens are waiting, and Finish calls it once more for the remainder. FlushBlock goes over the
 * tokens twice, first to count symbols and then to write them, so both passes must derive the same
 * symbols or one could lack a code. Begin replaces the bit writer for each entry, while the
 * matcher's window carries over to a continued stream.
 */
#include "Rar29Compressor.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>

#include "HashChainMatcher.h"
#include "PrefixCode.h"
#include "decode/rar29/Rar29Tables.h"

namespace rarwriter {

namespace {

constexpr uint64_t kWindow = uint64_t{1} << 22;
// A feed step adds 65536 bytes to at most 300 held back, well under the 131072 spared here, so
// bytes within reach are not overwritten.
constexpr uint64_t kMaxDistance = kWindow - (uint64_t{1} << 17);  // leaves room for the bytes fed ahead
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
  // Finds the first base above v and steps back one, which gives the last slot that starts at or
  // before v. The bases must be in ascending order.
  return static_cast<unsigned>(std::upper_bound(kDistance.base, kDistance.base + 60, v) - kDistance.base) - 1;
}

}  // namespace

// The callback keeps this object's address, so the object must stay where it was built.
Rar29Compressor::Rar29Compressor()
    : lz_(std::make_unique<HashChainMatcher>(kWindow, kMaxDistance, kBlockTokens, [this] { FlushBlock(false); })),
      out_(std::make_unique<BitWriter>()) {}

Rar29Compressor::~Rar29Compressor() = default;

void Rar29Compressor::Begin(bool continueStream) {
  lz_->Begin(continueStream);
  out_ = std::make_unique<BitWriter>();
}

void Rar29Compressor::Feed(const uint8_t* data, size_t size) { lz_->Feed(data, size); }

void Rar29Compressor::Absorb(const uint8_t* data, size_t size) { lz_->Absorb(data, size); }

std::string Rar29Compressor::Finish() {
  lz_->Finish();
  // Runs even without tokens, so an empty entry still gets its tables and end mark.
  FlushBlock(true);
  return out_->Take();
}

void Rar29Compressor::FlushBlock(bool last) {
  std::vector<LzToken>& tokens = lz_->Tokens();
  std::vector<uint32_t> mainFreq(299, 0), distFreq(60, 0), lowFreq(17, 0), lenFreq(28, 0);
  for (const LzToken& t : tokens) {
    if (t.length == 0) {
      ++mainFreq[t.value];
      continue;
    }
    // The decoder adds the bonus back: length 10 at distance 0x2000 is coded as 9, which is 6
    // above the minimum of 3.
    ++mainFreq[271 + LengthSlot(t.length - LengthBonus(t.value) - 3)];
    unsigned d = DistanceSlot(t.value - 1);
    ++distFreq[d];
    // From slot 10 on, the low four bits of the distance have a code of their own.
    if (d >= 10) ++lowFreq[(t.value - 1 - kDistance.base[d]) & 15];
  }
  // The end-of-block symbol has no token, so it is counted here to get a code.
  ++mainFreq[256];

  std::vector<uint8_t> mainLen = CodeLengths(mainFreq), distLen = CodeLengths(distFreq),
                       lowLen = CodeLengths(lowFreq), lenLen = CodeLengths(lenFreq);
  std::vector<uint8_t> all;
  all.insert(all.end(), mainLen.begin(), mainLen.end());
  all.insert(all.end(), distLen.begin(), distLen.end());
  all.insert(all.end(), lowLen.begin(), lowLen.end());
  // No token uses this last code, but its 28 zero lengths still have to be sent to fill the table.
  all.insert(all.end(), lenLen.begin(), lenLen.end());

  // The 404 lengths as pre-code symbols.
  const std::vector<PreSymbol> pre = ZeroRunPreSymbols(all, 18, 19);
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
    // In this table 15 also introduces a run of zeros, and a count of 0 after it means a real
    // length of 15.
    if (len == 15) out.Put(0, 4);
  }
  for (const PreSymbol& p : pre) {
    out.Put(preCode[p.symbol], preLen[p.symbol]);
    out.Put(p.extra, p.extraBits);
  }

  std::vector<uint32_t> mainCode = Codes(mainLen), distCode = Codes(distLen), lowCode = Codes(lowLen);
  for (const LzToken& t : tokens) {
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
      // An extra value of 0x35 goes out as 3 in plain bits, then 5 in the low code.
      out.Put(extra >> 4, kDistance.bits[d] - 4u);
      out.Put(lowCode[extra & 15], lowLen[extra & 15]);
    } else {
      out.Put(extra, kDistance.bits[d]);
    }
  }
  // The matcher goes on appending to this same list, so tokens left here would be written twice.
  tokens.clear();

  out.Put(mainCode[256], mainLen[256]);
  if (last) {
    out.Put(0, 1);  // end of this entry's data
    out.Put(1, 1);  // the next entry of a solid stream starts with tables
  } else {
    out.Put(1, 1);  // tables follow
  }
  // The padding lets the next block's tables start on a byte boundary.
  out.Align();
}

}  // namespace rarwriter
