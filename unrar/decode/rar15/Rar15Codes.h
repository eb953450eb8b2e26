// RAR 1.5's fixed prefix codes: five literal/distance codes and two length
// codes, each picked by a running average, and the four sets of short-match
// selector codes. All are complete: any bits start a symbol, so decoding
// them cannot fail.
#pragma once

#include <cstdint>

#include "decode/BitInput.h"
#include "decode/HuffmanTable.h"

namespace unrar::rar15 {

class Rar15Codes {
public:
  Rar15Codes();

  // 257 symbols each, from most to least skewed.
  const HuffmanTable& Huffman(unsigned which) const { return huffman_[which]; }
  // 256 symbols each.
  const HuffmanTable& Length1() const { return length1_; }
  const HuffmanTable& Length2() const { return length2_; }

  // The short-match selector (0..14) under set `set` (0..3); needs 8 held bits.
  static unsigned Selector(BitInput& in, unsigned set);

private:
  HuffmanTable huffman_[5];
  HuffmanTable length1_;
  HuffmanTable length2_;
};

}  // namespace unrar::rar15
