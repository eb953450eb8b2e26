// The RAR 2.0 LZ coder, for archives of unpack version 20 made at test time:
// a greedy hash-chain matcher over the format's 1 MiB window, literals and
// new matches only (no repeated distances, no multimedia blocks), a table
// block per 32 Ki symbols. With a solid stream the next entry goes on under
// the last table and switches to a new one at once.
//
//   Rar20Compressor lz;
//   lz.Begin(false);          // true: continue the previous entry's stream (solid)
//   lz.Feed(data, size);      // as often as needed
//   std::string packed = lz.Finish();
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rarwriter {

class BitWriter;
class HashChainMatcher;

class Rar20Compressor {
 public:
  static constexpr unsigned kDictionaryFlags = 0x80;  // RAR4 file flags: a 1 MiB dictionary

  Rar20Compressor();
  ~Rar20Compressor();

  void Begin(bool continueStream);
  void Feed(const uint8_t* data, size_t size);
  std::string Finish();

 private:
  void FlushBlock();

  std::unique_ptr<HashChainMatcher> lz_;
  std::unique_ptr<BitWriter> out_;
  // The main code in force: a later block (or entry) announces its table with it.
  std::vector<uint8_t> mainLengths_;
};

}  // namespace rarwriter
