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

class Rar20Compressor {
 public:
  static constexpr unsigned kDictionaryFlags = 0x80;  // RAR4 file flags: a 1 MiB dictionary

  Rar20Compressor();
  ~Rar20Compressor();

  void Begin(bool continueStream);
  void Feed(const uint8_t* data, size_t size);
  std::string Finish();

 private:
  struct Token {
    uint32_t length;  // 0: a literal
    uint32_t value;   // the literal byte, or the distance
  };

  void Match(bool final);
  void FlushBlock();
  void Insert(uint64_t at);

  std::unique_ptr<uint8_t[]> window_;
  std::vector<uint64_t> head_;
  std::unique_ptr<uint64_t[]> chain_;
  uint64_t filled_ = 0;  // bytes of the stream in the window
  uint64_t coded_ = 0;   // of those, turned into tokens
  uint64_t start_ = 0;   // where the current independent stream began
  std::vector<Token> tokens_;
  std::unique_ptr<BitWriter> out_;
  // The main code in force: a later block (or entry) announces its table with it.
  std::vector<uint8_t> mainLengths_;
};

}  // namespace rarwriter
