/*
 * Turns a list of code lengths into canonical codes, ordered by length and then by symbol number.
 * Build checks the lengths, sorts the symbols, fills the lookup table for short codes and records
 * a limit per length. DecodeLong walks those limits for the codes the table leaves at zero.
 */
#include "decode/rar29/HuffmanCode.h"

#include <cstring>

namespace unrar::rar29 {

bool HuffmanCode::Build(const uint8_t* lengths, unsigned count) {
  unsigned perLength[kMaxLength + 1] = {};
  for (unsigned i = 0; i < count; ++i) ++perLength[lengths[i] & 0xF];
  perLength[0] = 0;
  int left = 1;
  for (unsigned len = 1; len <= kMaxLength; ++len) {
    left = left * 2 - static_cast<int>(perLength[len]);
    if (left < 0) return false;
  }

  unsigned offset[kMaxLength + 1];
  unsigned at = 0;
  for (unsigned len = 1; len <= kMaxLength; ++len) {
    first_[len] = static_cast<uint16_t>(at);
    offset[len] = at;
    at += perLength[len];
  }
  for (unsigned i = 0; i < count; ++i) {
    unsigned len = lengths[i] & 0xF;
    if (len != 0) symbols_[offset[len]++] = static_cast<uint16_t>(i);
  }

  std::memset(table_, 0, sizeof(table_));
  uint32_t code = 0;
  limit_[0] = 0;
  for (unsigned len = 1; len <= kMaxLength; ++len) {
    const unsigned begin = first_[len], end = begin + perLength[len];
    for (unsigned k = begin; k < end; ++k, ++code) {
      if (len > kTableBits) continue;
      const unsigned span = 1u << (kTableBits - len);
      const uint16_t entry = static_cast<uint16_t>(symbols_[k] << 4 | len);
      uint16_t* slot = table_ + (code << (kTableBits - len));
      for (unsigned j = 0; j < span; ++j) slot[j] = entry;
    }
    // Left-justified limits let one 16-bit peek be compared against any length. Code lengths 1, 2,
    // 2 give 0x8000 for length 1 and 0x10000 for length 2; a length without codes repeats the
    // limit before it, so DecodeLong passes over it.
    limit_[len] = code << (16 - len);
    code <<= 1;
  }
  return true;
}

int HuffmanCode::DecodeLong(BitStream& in) const {
  const uint32_t v = in.Peek(16);
  for (unsigned len = kTableBits + 1; len <= kMaxLength; ++len) {
    if (v < limit_[len]) {
      unsigned index = first_[len] + ((v - limit_[len - 1]) >> (16 - len));
      in.Skip(len);
      return symbols_[index];
    }
  }
  return -1;
}

}  // namespace unrar::rar29
