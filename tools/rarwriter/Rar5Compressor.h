// RAR 5.0 compressed data for test and benchmark archives: a greedy LZ
// matcher over a hash chain, with the four repeated distances, coded with
// Huffman tables built per block of about 1 MiB of input. No filters, no
// lazy matching: fast and plain, not small. One object follows a solid run,
// so later entries may refer to the earlier ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rarwriter {

class Rar5Compressor {
 public:
  static constexpr unsigned kDictionaryLog = 22;  // 4 MiB

  // The compression-info field of the file header (method 3, the
  // dictionary), without the solid bit.
  static uint64_t CompressionInfo();

  // The packed data of one entry. With `solid`, the stream continues the
  // previous call's (window and repeated distances); otherwise it starts
  // afresh.
  std::string Compress(std::string_view data, bool solid);

 private:
  std::string m_history;  // the previous entries' last dictionary bytes
  uint64_t m_repeats[4] = {};
};

}  // namespace rarwriter
