#include "HuffmanTable.h"

#include <algorithm>

namespace unrar {

void HuffmanTable::Clear() {
  std::fill_n(primary_.begin(), size_t{1} << primaryBits_, uint16_t{0});
  limit_.fill(0);  // every 16-bit value is >= the last limit: invalid
}

const char* HuffmanTable::Build(const uint8_t* lengths, size_t count) {
  Clear();
  if (count > kMaxSymbols) return "more symbols than a prefix code holds";

  std::array<uint16_t, kMaxLength + 1> perLength{};
  for (size_t i = 0; i < count; ++i) {
    if (lengths[i] > kMaxLength) return "code length above 15";
    ++perLength[lengths[i]];
  }
  perLength[0] = 0;

  // Kraft check in units of 2^-15, and the canonical limits on the way.
  uint32_t code = 0;  // first code of the current length, left-aligned to 16 bits
  uint16_t index = 0;
  std::array<uint32_t, kMaxLength + 1> limit{};
  for (unsigned length = 1; length <= kMaxLength; ++length) {
    first_[length] = index;
    index = static_cast<uint16_t>(index + perLength[length]);
    code += uint32_t{perLength[length]} << (16 - length);
    if (code > (1u << 16)) return "code lengths over-subscribe the code space";
    limit[length] = code;
  }

  // Symbols sorted by (length, symbol).
  std::array<uint16_t, kMaxLength + 1> next = first_;
  for (size_t i = 0; i < count; ++i) {
    if (lengths[i] != 0) sorted_[next[lengths[i]]++] = static_cast<uint16_t>(i);
  }

  // Each code of length L <= primaryBits covers 2^(primaryBits-L) adjacent
  // primary entries, starting at its left-aligned value.
  const unsigned shift = 16 - primaryBits_;
  for (unsigned length = 1; length <= primaryBits_; ++length) {
    uint32_t start = limit[length] - (uint32_t{perLength[length]} << (16 - length));
    const size_t run = size_t{1} << (primaryBits_ - length);
    for (unsigned k = 0; k < perLength[length]; ++k) {
      const auto entry = static_cast<uint16_t>(sorted_[first_[length] + k] << kSymbolShift | length);
      std::fill_n(primary_.begin() + (start >> shift), run, entry);
      start += 1u << (16 - length);
    }
  }
  limit_ = limit;
  return nullptr;
}

int HuffmanTable::LongLength(uint32_t value) const {
  for (unsigned length = primaryBits_ + 1; length <= kMaxLength; ++length) {
    if (value < limit_[length]) return static_cast<int>(length);
  }
  return 0;
}

}  // namespace unrar
