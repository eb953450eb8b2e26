// What the writer's LZ coders share: prefix code lengths from symbol
// counts, the canonical codes both RAR formats assign to them, and an
// MSB-first bit writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rarwriter {

// Code lengths of at most 15 bits; frequencies are flattened until the tree
// is shallow enough. A lone symbol gets a partner so that every non-empty
// code is complete.
std::vector<uint8_t> CodeLengths(std::vector<uint32_t> freq);

// Canonical codes for the lengths, as the decoders assign them.
std::vector<uint32_t> Codes(const std::vector<uint8_t>& lengths);

// One symbol of a table block's pre-code: a code length as itself, or a run
// of zero lengths with the extra bits that give its size.
struct PreSymbol {
  uint8_t symbol;
  uint8_t extraBits;
  uint32_t extra;
};

// The RAR 2.0 and 2.9 way of sending fresh code lengths: each length as its
// own symbol, zeros in runs of 3..10 as `shortZeros` (3 extra bits) and of
// 11..138 as `longZeros` (7 extra bits). The two formats place those two
// symbols differently.
std::vector<PreSymbol> ZeroRunPreSymbols(const std::vector<uint8_t>& lengths, uint8_t shortZeros, uint8_t longZeros);

// MSB-first bits into bytes.
class BitWriter {
 public:
  void Put(uint32_t value, unsigned count) {
    if (count == 0) return;
    acc_ = acc_ << count | (value & ((uint64_t{1} << count) - 1));
    n_ += count;
    while (n_ >= 8) {
      n_ -= 8;
      bytes_.push_back(static_cast<char>(acc_ >> n_));
    }
  }
  void Align() {
    if (n_ > 0) Put(0, 8 - n_);
  }
  std::string Take() {
    Align();
    std::string out;
    out.swap(bytes_);
    return out;
  }

 private:
  uint64_t acc_ = 0;
  unsigned n_ = 0;
  std::string bytes_;
};

}  // namespace rarwriter
