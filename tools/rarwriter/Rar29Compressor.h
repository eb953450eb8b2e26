// The RAR 2.9 LZ coder, for fixtures and benchmarks that need compressed
// and solid RAR4 archives: a greedy hash-chain matcher over a 4 MiB window
// and one Huffman table block per 64 Ki symbols. It aims at streams every
// reader accepts, not at small ones: no PPMd, no filters, no repeated
// distances.
//
//   Rar29Compressor lz;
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

class Rar29Compressor {
 public:
  static constexpr unsigned kDictionaryFlags = 0xC0;  // RAR4 file flags: a 4 MiB dictionary

  Rar29Compressor();
  ~Rar29Compressor();

  void Begin(bool continueStream);
  void Feed(const uint8_t* data, size_t size);
  // Bytes of the same solid stream coded by something else (PPMd): later
  // matches may refer to them.
  void Absorb(const uint8_t* data, size_t size);
  std::string Finish();

 private:
  void FlushBlock(bool last);

  std::unique_ptr<HashChainMatcher> lz_;
  std::unique_ptr<BitWriter> out_;
};

}  // namespace rarwriter
