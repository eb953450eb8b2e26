// A canonical prefix code decoded from its code lengths, as both RAR
// compression formats send them: at most 15 bits, codes assigned in
// (length, symbol) order, matched MSB-first.
//
// Decoding is one lookup in a primary table of 2^primaryBits entries; codes
// longer than that go to a search of at most 15 - primaryBits limits. Empty
// and incomplete codes build fine (archivers send empty tables for unused
// alphabets); reading a code that no symbol has yields kInvalid. Lengths that
// over-subscribe the code space make Build() fail with its reason.
//
// Decoding works on any MSB-first reader with Peek(n) (n up to 16) and
// Skip(n): the block-wise BitInput of RAR 5.0 and the streaming reader of
// RAR 2.9 share this one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "BitInput.h"

namespace unrar {

class HuffmanTable {
public:
  static constexpr unsigned kMaxLength = 15;
  static constexpr unsigned kMaxSymbols = 512;
  static constexpr unsigned kMaxPrimaryBits = 11;
  static constexpr int kInvalid = -1;

  explicit HuffmanTable(unsigned primaryBits = 10) : primaryBits_(primaryBits > kMaxPrimaryBits ? kMaxPrimaryBits : primaryBits) {}

  // lengths[i] is symbol i's code length, 0 for an unused symbol. nullptr
  // when the code is usable; otherwise why not (a length above 15, more
  // than kMaxSymbols symbols, over-subscription), and the table then
  // decodes nothing but kInvalid.
  const char* Build(const uint8_t* lengths, size_t count);
  // Makes every read yield kInvalid.
  void Clear();

  // The next symbol, or kInvalid. Needs at least 16 held bits (one Refill()
  // per decoded symbol or two is the usual pattern).
  template <typename Reader>
  int Decode(Reader& in) const {
    return DecodeAt(primaryBits_, in);
  }

protected:
  // Inlined with a constant `bits` (FixedHuffmanTable), the lookup shifts by
  // a constant and never reloads the width from the table, which a hot loop
  // would otherwise do after every store into its window.
  template <typename Reader>
  int DecodeAt(unsigned bits, Reader& in) const {
    const uint32_t entry = primary_[in.Peek(bits)];
    if (entry & kLengthMask) [[likely]] {
      in.Skip(entry & kLengthMask);
      return static_cast<int>(entry >> kSymbolShift);
    }
    return DecodeLong(in.Peek(16), in);
  }

private:
  static constexpr uint32_t kLengthMask = 0x1F;
  static constexpr unsigned kSymbolShift = 5;

  template <typename Reader>
  int DecodeLong(uint32_t value, Reader& in) const {
    const int length = LongLength(value);
    if (length == 0) return kInvalid;
    in.Skip(static_cast<unsigned>(length));
    return LongSymbol(value, static_cast<unsigned>(length));
  }
  // The length of the code that starts the left-aligned 16 bits `value`, 0 when no symbol has it.
  int LongLength(uint32_t value) const;
  int LongSymbol(uint32_t value, unsigned length) const {
    // Codes of this length start where the shorter ones ended.
    return sorted_[first_[length] + ((value - limit_[length - 1]) >> (16 - length))];
  }

  unsigned primaryBits_;
  // symbol << 5 | code length; 0 where the code is longer than the primary
  // width or unassigned.
  std::array<uint16_t, size_t{1} << kMaxPrimaryBits> primary_{};
  static_assert(((kMaxSymbols - 1) << kSymbolShift | kMaxLength) <= UINT16_MAX,
                "a primary entry holds the largest symbol and length in 16 bits");
  static_assert(kMaxLength <= kLengthMask);
  // Canonical search over 16-bit left-aligned codes: codes of length L are
  // below limit_[L]; their symbols start at sorted_[first_[L]].
  std::array<uint32_t, kMaxLength + 1> limit_{};
  std::array<uint16_t, kMaxLength + 1> first_{};
  std::array<uint16_t, kMaxSymbols> sorted_{};
};

// A table of a primary width fixed at compile time, for the decoders' hot
// loops.
template <unsigned PrimaryBits>
class FixedHuffmanTable : public HuffmanTable {
public:
  static_assert(PrimaryBits >= 1 && PrimaryBits <= kMaxPrimaryBits);
  FixedHuffmanTable() : HuffmanTable(PrimaryBits) {}

  template <typename Reader>
  int Decode(Reader& in) const {
    return DecodeAt(PrimaryBits, in);
  }
};

}  // namespace unrar
