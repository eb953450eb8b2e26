// A canonical prefix code of up to 15 bits, from its code lengths. Codes
// of up to kTableBits bits resolve with one table lookup; longer ones
// through a search of the per-length limits. Empty and incomplete codes are
// accepted; reading an unassigned code gives -1.
#pragma once

#include <cstdint>

#include "decode/rar29/BitStream.h"

namespace unrar::rar29 {

class HuffmanCode {
public:
  static constexpr unsigned kMaxLength = 15;
  static constexpr unsigned kMaxSymbols = 299;

  // False when the lengths over-subscribe the code space.
  bool Build(const uint8_t* lengths, unsigned count);

  // The next symbol, or -1. Needs at least 15 valid bits in `in`.
  int DecodeReady(BitStream& in) const {
    uint32_t entry = table_[in.Peek(kTableBits)];
    if (entry & 0xF) {
      in.Skip(entry & 0xF);
      return static_cast<int>(entry >> 4);
    }
    return DecodeLong(in);
  }
  int Decode(BitStream& in) const {
    if (in.Available() < 16) in.Refill();
    return DecodeReady(in);
  }

private:
  static constexpr unsigned kTableBits = 10;
  int DecodeLong(BitStream& in) const;

  uint16_t table_[1u << kTableBits] = {};  // symbol << 4 | length; 0: longer or unassigned
  uint32_t limit_[kMaxLength + 1] = {};    // end of each length's codes, left-justified to 16 bits
  uint16_t first_[kMaxLength + 1] = {};    // index in symbols_ of each length's first symbol
  uint16_t symbols_[kMaxSymbols] = {};     // by (length, symbol)
};

}  // namespace unrar::rar29
