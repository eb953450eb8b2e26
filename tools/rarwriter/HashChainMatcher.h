// The greedy hash-chain matcher under the RAR 2.0 and 2.9 LZ coders: a
// ring buffer of the stream so far, turned into literal and match tokens
// (longest of a few candidates, lengths up to 258 plus the bonus the
// decoders add to far matches). The coders differ only in how they write
// the tokens down; the window and the block size are theirs to choose.
//
//   HashChainMatcher lz(kBuffer, kMaxDistance, kBlockTokens, [&] { WriteBlock(); });
//   lz.Begin(false);
//   lz.Feed(data, size);      // WriteBlock reads and clears lz.Tokens()
//   lz.Finish();              // what is left waits in lz.Tokens()
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rarwriter {

struct LzToken {
  uint32_t length;  // 0: a literal
  uint32_t value;   // the literal byte, or the distance
};

// The decoders add this to a new match's coded length.
inline uint32_t LengthBonus(uint32_t distance) { return (distance >= 0x2000) + (distance >= 0x40000); }

class HashChainMatcher {
 public:
  // bufferBytes: a power of two, at least maxDistance plus what one Feed
  // step puts ahead of the matcher.
  HashChainMatcher(uint64_t bufferBytes, uint64_t maxDistance, size_t blockTokens,
                   std::function<void()> blockFull);
  ~HashChainMatcher();

  void Begin(bool continueStream);  // false: no match reaches before here
  void Feed(const uint8_t* data, size_t size);
  // Bytes of the same stream coded by something else: later matches may
  // refer to them, no token stands for them.
  void Absorb(const uint8_t* data, size_t size);
  void Finish();  // tokens for all that was fed

  std::vector<LzToken>& Tokens() { return tokens_; }

 private:
  void Append(const uint8_t* data, size_t size);
  void Match(bool final);
  void Insert(uint64_t at);
  uint32_t Hash(uint64_t at) const;

  const uint64_t mask_;
  const uint64_t maxDistance_;
  const size_t blockTokens_;
  const std::function<void()> blockFull_;
  std::unique_ptr<uint8_t[]> window_;
  std::vector<uint64_t> head_;
  std::unique_ptr<uint64_t[]> chain_;
  uint64_t filled_ = 0;  // bytes of the stream in the window
  uint64_t coded_ = 0;   // of those, turned into tokens
  uint64_t start_ = 0;   // where the current independent stream began
  std::vector<LzToken> tokens_;
};

}  // namespace rarwriter
