/*
 * Copies the input into a ring buffer and turns it into literal and match tokens. Positions are
 * absolute stream offsets, masked only when an array is indexed, so distances stay plain
 * subtractions after the ring wraps. Append advances filled_, and Match follows with coded_,
 * looking up earlier places through head_ and chain_ before linking the current one. When enough
 * tokens wait, blockFull_ runs and has to empty the list, or it is called again after the next
 * token.
 */
#include "HashChainMatcher.h"

#include <algorithm>
#include <utility>

namespace rarwriter {

namespace {

constexpr unsigned kHashBits = 17;
constexpr unsigned kChainDepth = 16;
constexpr size_t kFeedAhead = 1 << 16;
constexpr uint64_t kLookahead = 300;  // the longest match, and some

}  // namespace

HashChainMatcher::HashChainMatcher(uint64_t bufferBytes, uint64_t maxDistance, size_t blockTokens,
                                   std::function<void()> blockFull)
    : mask_(bufferBytes - 1),
      maxDistance_(maxDistance),
      blockTokens_(blockTokens),
      blockFull_(std::move(blockFull)),
      window_(new uint8_t[bufferBytes]()),
      head_(size_t{1} << kHashBits, 0),
      chain_(new uint64_t[bufferBytes]()) {}

HashChainMatcher::~HashChainMatcher() = default;

void HashChainMatcher::Begin(bool continueStream) {
  // Older positions stay in the chains, and Match rejects them by comparing with start_, so
  // nothing has to be cleared.
  if (!continueStream) start_ = filled_;
  coded_ = filled_;
  tokens_.clear();
}

void HashChainMatcher::Feed(const uint8_t* data, size_t size) {
  while (size > 0) {
    const size_t n = std::min(size, kFeedAhead);
    Append(data, n);
    data += n;
    size -= n;
    Match(false);
  }
}

void HashChainMatcher::Absorb(const uint8_t* data, size_t size) {
  Append(data, size);
  for (; coded_ + 3 <= filled_; ++coded_) Insert(coded_);
  // The last two bytes are too short to hash and stay unlinked. Finish must come before Absorb,
  // because bytes still waiting for a token are jumped over here.
  coded_ = filled_;
}

void HashChainMatcher::Finish() { Match(true); }

void HashChainMatcher::Append(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) window_[(filled_ + i) & mask_] = data[i];
  filled_ += size;
}

uint32_t HashChainMatcher::Hash(uint64_t at) const {
  const uint8_t* w = window_.get();
  const uint32_t key = uint32_t{w[at & mask_]} << 16 | uint32_t{w[(at + 1) & mask_]} << 8 | w[(at + 2) & mask_];
  return (key * 2654435761u) >> (32 - kHashBits);
}

void HashChainMatcher::Insert(uint64_t at) {
  if (at + 3 > filled_) return;
  const uint32_t h = Hash(at);
  chain_[at & mask_] = head_[h];
  // Links hold the position plus one, so that 0 can mark the end of a chain.
  head_[h] = at + 1;
}

void HashChainMatcher::Match(bool final) {
  // Holding back the tail keeps a match from being cut short by the end of a chunk: with 65536
  // bytes in, this pass stops at 65236.
  const uint64_t end = final ? filled_ : (filled_ > kLookahead ? filled_ - kLookahead : 0);
  const uint8_t* w = window_.get();
  while (coded_ < end) {
    const uint64_t here = coded_;
    const uint64_t avail = filled_ - here;
    uint32_t bestLength = 0, bestDistance = 0;
    if (avail >= 3) {
      uint64_t candidate = head_[Hash(here)];
      const uint32_t most = static_cast<uint32_t>(std::min<uint64_t>(avail, 260));
      for (unsigned depth = 0; candidate != 0 && depth < kChainDepth; ++depth) {
        const uint64_t at = candidate - 1;
        // Chains run from newest to oldest, so once one candidate is too far back the rest are
        // too.
        if (at < start_ || at >= here || here - at > maxDistance_) break;
        const uint32_t distance = static_cast<uint32_t>(here - at);
        const uint32_t limit = std::min<uint32_t>(most, 258 + LengthBonus(distance));
        // A candidate that differs at the best length so far cannot beat it.
        if (bestLength < limit && w[(at + bestLength) & mask_] == w[(here + bestLength) & mask_]) {
          uint32_t len = 0;
          while (len < limit && w[(at + len) & mask_] == w[(here + len) & mask_]) ++len;
          // The coders subtract the bonus and 3 from the length. At distance 0x40000 a match of 4
          // would give 4 - 2 - 3, below zero, so 5 is the least there.
          if (len >= 3 + LengthBonus(distance) && len > bestLength) {
            bestLength = len;
            bestDistance = distance;
            if (len == limit) break;
          }
        }
        candidate = chain_[at & mask_];
      }
    }
    if (bestLength > 0) {
      tokens_.push_back(LzToken{bestLength, bestDistance});
      // Positions inside the match are linked as well, so later matches can start at them.
      for (uint32_t k = 0; k < bestLength; ++k) Insert(here + k);
      coded_ += bestLength;
    } else {
      tokens_.push_back(LzToken{0, w[here & mask_]});
      Insert(here);
      ++coded_;
    }
    if (tokens_.size() >= blockTokens_) blockFull_();
  }
}

}  // namespace rarwriter
