// CRC-32 as zlib computes it (the polynomial of ZIP and RAR), fast enough
// that checking a large stored entry costs less than writing it.
//
// On x86 processors (64- and 32-bit code) with carry-less multiplication,
// long runs are folded 64 bytes at a time (the method Intel describes for
// CRCs of any polynomial, in its bit-reflected form); short runs (headers,
// tails) eight bytes at a time by table, long runs elsewhere through zlib.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unrar {

class Crc32 {
public:
  // crc32(crc, data, size) of zlib: start from 0, feed pieces in order.
  static uint32_t Update(uint32_t crc, const void* data, std::size_t size);
  // Only zlib, for comparison in tests.
  static uint32_t UpdateTable(uint32_t crc, const void* data, std::size_t size);
  static bool Folds();  // whether this processor takes the folding path
};

}  // namespace unrar
