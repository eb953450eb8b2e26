/*
 * Native versions of the known filter programs, reached through Run. The x86 and Itanium filters
 * patch branch operands in place and need the block's offset in the entry; Delta, Rgb and Audio
 * read consecutive bytes from the block and write them interleaved into the spare buffer. Their
 * coded bytes are subtracted from a prediction, with arithmetic modulo 256. A transform returns
 * false when its size or parameters are out of range, before it has changed anything.
 */
#include "decode/rar29/FilterTransform.h"

#include <cstdlib>
#include <cstring>

namespace unrar::rar29 {

namespace {

constexpr uint32_t kHalfMemory = 0x20000;  // filters with a separate output get half the memory each

uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void Store32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// A little-endian bit field of an Itanium bundle; `bit` counts from bit 0
// of byte 0. Every field used lies inside the 16-byte bundle.
uint32_t BundleField(const uint8_t* bundle, unsigned bit, unsigned count) {
  // Field widths here are at most 20 bits and the shift at most 7, so a field fits in one 32-bit
  // load.
  uint32_t word = Load32(bundle + bit / 8) >> (bit & 7);
  return word & (0xFFFFFFFFu >> (32 - count));
}
void SetBundleField(uint8_t* bundle, uint32_t value, unsigned bit, unsigned count) {
  uint8_t* p = bundle + bit / 8;
  unsigned shift = bit & 7;
  // Clears only the field's own bits; the value must already fit in `count` bits, or it would
  // spill into its neighbours.
  uint32_t mask = ~((0xFFFFFFFFu >> (32 - count)) << shift);
  uint32_t word = (Load32(p) & mask) | (value << shift);
  Store32(p, word);
}

}  // namespace

// Returns the buffer holding the result, `data` or `spare`, which the caller must use from then
// on, or null when the filter is unknown or refuses its parameters.
const uint8_t* FilterTransform::Run(FilterKind kind, const FilterRegisters& regs, uint8_t* data, uint32_t size,
                                    uint32_t entryOffset, uint8_t* spare) {
  switch (kind) {
    case FilterKind::kE8:
    case FilterKind::kE8E9:
      return X86(data, size, entryOffset, kind == FilterKind::kE8E9) ? data : nullptr;
    case FilterKind::kItanium:
      return Itanium(data, size, entryOffset) ? data : nullptr;
    case FilterKind::kDelta:
      return Delta(data, spare, size, regs.r[0]) ? spare : nullptr;
    case FilterKind::kRgb:
      return Rgb(data, spare, size, regs.r[0], regs.r[1]) ? spare : nullptr;
    case FilterKind::kAudio:
      return Audio(data, spare, size, regs.r[0]) ? spare : nullptr;
    case FilterKind::kUnknown:
      break;
  }
  return nullptr;
}

// CALL (and JMP) operands were turned from relative into absolute
// addresses within a 16 MiB range; turn them back.
bool FilterTransform::X86(uint8_t* data, uint32_t size, uint32_t entryOffset, bool jumpsToo) {
  constexpr int32_t kRange = 0x1000000;
  if (size > kMaxBlock || size < 4) return false;
  // The bound leaves room for an opcode and its four operand bytes: the last opcode looked at is
  // at size - 5.
  for (uint32_t i = 0; i + 4 < size;) {
    uint8_t op = data[i++];
    if (op != 0xE8 && !(jumpsToo && op == 0xE9)) continue;
    const int32_t here = static_cast<int32_t>(entryOffset + i);
    const int32_t address = static_cast<int32_t>(Load32(data + i));
    if (address < 0) {
      // With `here` at 0x1000, a stored 0x1500 becomes 0x500, and a stored -0x100 becomes 0xFFFF00
      // because their sum is not negative. Values outside the range stay untouched.
      if (static_cast<int32_t>(static_cast<uint32_t>(address) + static_cast<uint32_t>(here)) >= 0)
        Store32(data + i, static_cast<uint32_t>(address) + kRange);
    } else if (address < kRange) {
      Store32(data + i, static_cast<uint32_t>(address) - static_cast<uint32_t>(here));
    }
    // Steps over the operand, changed or not, so that its bytes are not taken for opcodes.
    i += 4;
  }
  return true;
}

// Branch targets in IA-64 bundles (20-bit immediates of slots whose
// template marks a branch) were made absolute per 16-byte bundle.
bool FilterTransform::Itanium(uint8_t* data, uint32_t size, uint32_t entryOffset) {
  static constexpr uint8_t kBranchSlots[16] = {4, 4, 6, 6, 0, 0, 7, 7, 4, 4, 0, 0, 4, 4, 0, 0};
  if (size > kMaxBlock || size < 21) return false;
  uint32_t bundleIndex = entryOffset >> 4;
  // The 4-bit field of slot 2 starts at bit 124, so its load covers bytes 15 to 18, beyond the
  // 16-byte bundle; the margin of 21 keeps that inside the block.
  for (uint32_t pos = 0; pos + 21 < size; pos += 16, ++bundleIndex) {
    uint8_t* bundle = data + pos;
    int templ = (bundle[0] & 0x1F) - 0x10;
    if (templ < 0) continue;
    // Bit n of the table entry marks slot n: template 0x12 gives index 2 and value 6, hence slots
    // 1 and 2.
    unsigned slots = kBranchSlots[templ];
    for (unsigned slot = 0; slot < 3; ++slot) {
      if (!(slots & (1u << slot))) continue;
      unsigned start = slot * 41 + 5;
      if (BundleField(bundle, start + 37, 4) != 5) continue;
      uint32_t target = BundleField(bundle, start + 13, 20);
      // The subtraction wraps at 20 bits: target 2 in bundle 5 becomes 0xFFFFD.
      SetBundleField(bundle, (target - bundleIndex) & 0xFFFFF, start + 13, 20);
    }
  }
  return true;
}

// Channels were stored one after another as byte differences.
bool FilterTransform::Delta(const uint8_t* in, uint8_t* out, uint32_t size, uint32_t channels) {
  if (size > kHalfMemory || channels == 0 || channels > 1024) return false;
  for (uint32_t c = 0; c < channels; ++c) {
    uint8_t prev = 0;
    // `in` runs straight on across channels while `j` strides. With two channels and five bytes,
    // the first three inputs land at 0, 2 and 4, the rest at 1 and 3.
    for (uint32_t j = c; j < size; j += channels) out[j] = prev = static_cast<uint8_t>(prev - *in++);
  }
  return true;
}

// 24-bit pixels predicted from left, up and up-left (the smallest
// estimate error wins), then green added back to red and blue.
bool FilterTransform::Rgb(const uint8_t* in, uint8_t* out, uint32_t size, uint32_t stride, uint32_t redOffset) {
  if (size > kHalfMemory || size < 3 || stride < 3 || stride - 3 > size || redOffset > 2) return false;
  for (uint32_t c = 0; c < 3; ++c) {
    unsigned left = 0;
    for (uint32_t j = c; j < size; j += 3) {
      unsigned predicted = left;
      if (j >= stride) {
        const int up = out[j - stride + 3];
        const int upLeft = out[j - stride];
        const int l = static_cast<int>(left);
        const int guess = l + up - upLeft;
        const int dl = std::abs(guess - l), du = std::abs(guess - up), dul = std::abs(guess - upLeft);
        // Ties favour left, then up. For left 10, up 20 and up-left 12 the guess is 18, with
        // distances 8, 2 and 6, so up is chosen.
        if (dl <= du && dl <= dul)
          predicted = left;
        else if (du <= dul)
          predicted = static_cast<unsigned>(up);
        else
          predicted = static_cast<unsigned>(upLeft);
      }
      out[j] = static_cast<uint8_t>(predicted - *in++);
      left = out[j];
    }
  }
  // This has to wait until all three planes are done, because the predictions above use values
  // without green added.
  for (uint32_t i = redOffset; i + 2 < size; i += 3) {
    const uint8_t green = out[i + 1];
    out[i] = static_cast<uint8_t>(out[i] + green);
    out[i + 2] = static_cast<uint8_t>(out[i + 2] + green);
  }
  return true;
}

// 8-bit samples predicted by an adaptive linear filter over the last three
// deltas, whose weights follow the smallest accumulated error.
bool FilterTransform::Audio(const uint8_t* in, uint8_t* out, uint32_t size, uint32_t channels) {
  if (size > kHalfMemory || channels == 0 || channels > 128) return false;
  for (uint32_t c = 0; c < channels; ++c) {
    unsigned prevByte = 0;
    int prevDelta = 0, d1 = 0, d2 = 0, d3 = 0;
    int k1 = 0, k2 = 0, k3 = 0;
    unsigned err[7] = {};
    unsigned count = 0;
    for (uint32_t j = c; j < size; j += channels, ++count) {
      // Order matters, as each line uses the old value of the next. d1 is the last delta, d2 the
      // change between the last two, and d3 the change before that.
      d3 = d2;
      d2 = prevDelta - d1;
      d1 = prevDelta;
      // Weights count in eighths: prevByte 100, k1 4 and d1 6 make 824, which shifts down to 103.
      uint32_t predicted = 8 * prevByte + static_cast<uint32_t>(k1 * d1 + k2 * d2 + k3 * d3);
      predicted = (predicted >> 3) & 0xFF;
      const uint8_t sample = *in++;
      const uint8_t value = static_cast<uint8_t>(predicted - sample);
      out[j] = value;
      prevDelta = static_cast<int8_t>(static_cast<uint8_t>(value - prevByte));
      prevByte = value;
      // Scaled by 8 to match the weights, so err[1] totals the error that k1 one lower would have
      // given, and err[2] one higher; the other pairs do the same for k2 and k3.
      const int d = static_cast<int8_t>(sample) * 8;
      err[0] += static_cast<unsigned>(std::abs(d));
      err[1] += static_cast<unsigned>(std::abs(d - d1));
      err[2] += static_cast<unsigned>(std::abs(d + d1));
      err[3] += static_cast<unsigned>(std::abs(d - d2));
      err[4] += static_cast<unsigned>(std::abs(d + d2));
      err[5] += static_cast<unsigned>(std::abs(d - d3));
      err[6] += static_cast<unsigned>(std::abs(d + d3));
      // Weights adapt every 32 samples. Count 0 passes too, but d1 to d3 are still zero, so all
      // totals tie and best stays 0.
      if ((count & 0x1F) != 0) continue;
      unsigned best = 0, bestErr = err[0];
      err[0] = 0;
      for (unsigned e = 1; e < 7; ++e) {
        if (err[e] < bestErr) {
          bestErr = err[e];
          best = e;
        }
        err[e] = 0;
      }
      // One weight moves by one step at a time, and the uneven tests let it range from -17 to 16.
      switch (best) {
        case 1: if (k1 >= -16) --k1; break;
        case 2: if (k1 < 16) ++k1; break;
        case 3: if (k2 >= -16) --k2; break;
        case 4: if (k2 < 16) ++k2; break;
        case 5: if (k3 >= -16) --k3; break;
        case 6: if (k3 < 16) ++k3; break;
        default: break;
      }
    }
  }
  return true;
}

}  // namespace unrar::rar29
