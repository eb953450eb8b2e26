/*
 * Rebuilds a block's prefix codes from the bits at its start. The pre-code decodes one run-length
 * packed array, which is then cut in order into the four codes, so a run may cross from one code's
 * lengths into the next.
 */
#include "Rar50Tables.h"

#include <algorithm>
#include <cstdint>

namespace unrar::rar50 {

const char* Rar50Tables::Read(BitInput& in) {
  // Cleared first, so an early return leaves Valid() false even when some codes were already
  // rebuilt.
  valid_ = false;

  uint8_t preLengths[20] = {};
  for (unsigned i = 0; i < 20;) {
    if (in.Overrun()) return "block ends inside its code lengths";
    const unsigned length = in.ReadSlow(4);
    if (length != 15) {
      preLengths[i++] = static_cast<uint8_t>(length);
      continue;
    }
    // 15 is an escape: a 0 after it means a real length of 15, while 3 skips five entries, left at
    // zero.
    const unsigned zeros = in.ReadSlow(4);
    if (zeros == 0) {
      preLengths[i++] = 15;
    } else {
      i = std::min(20u, i + zeros + 2);  // already zero
    }
  }
  HuffmanTable preCode(7);
  if (const char* why = preCode.Build(preLengths, 20)) return why;

  constexpr unsigned kAll = kMainSymbols + kDistanceSymbols + kLowDistanceSymbols + kLengthSymbols;
  uint8_t lengths[kAll] = {};
  for (unsigned i = 0; i < kAll;) {
    if (in.Overrun()) return "block ends inside its code lengths";
    in.Refill();
    const int symbol = preCode.Decode(in);
    if (symbol < 0) return "code length read with a code the pre-code lacks";
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    // Odd symbols give runs of 11 to 138, even ones 3 to 10, cut at the array's end.
    const bool longRun = (symbol & 1) != 0;  // 17 and 19
    const unsigned run = longRun ? 11 + in.Read(7) : 3 + in.Read(3);
    const unsigned end = std::min(kAll, i + run);
    if (symbol < 18) {
      if (i == 0) return "code lengths open with a repeat of nothing";
      std::fill(lengths + i, lengths + end, lengths[i - 1]);
    }  // 18 and 19: zeros, which the array already holds
    i = end;
  }
  // The loop checks before each symbol, so the last one still needs this.
  if (in.Overrun()) return "block ends inside its code lengths";

  const uint8_t* at = lengths;
  if (const char* why = main.Build(at, kMainSymbols)) return why;
  at += kMainSymbols;
  if (const char* why = distance.Build(at, kDistanceSymbols)) return why;
  at += kDistanceSymbols;
  if (const char* why = lowDistance.Build(at, kLowDistanceSymbols)) return why;
  at += kLowDistanceSymbols;
  if (const char* why = length.Build(at, kLengthSymbols)) return why;
  valid_ = true;
  return nullptr;
}

}  // namespace unrar::rar50
