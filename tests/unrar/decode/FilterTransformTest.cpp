// The standard filters no real archive here uses (RGB, Itanium) and delta,
// run on what their forward transforms make of random data: each must give
// the data back, at every size including the edges, without reading or
// writing outside the block (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "decode/rar29/FilterTransform.h"

namespace unrar::rar29 {
namespace {

// The generator is seeded from the argument, so a failing case repeats. About one byte in seven is
// forced to 0xE8, and the others take a second draw.
std::vector<uint8_t> Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng() % 7 == 0 ? 0xE8 : rng());
  return v;
}

// Loads the registers and runs one filter over the whole of `data`, whose size goes into R4 as
// well. The result is a bare pointer and `spare` belongs to the caller, so both vectors must stay
// alive and unresized until the comparison is done.
const uint8_t* Filter(FilterKind kind, std::vector<uint8_t>& data, uint32_t r0, uint32_t r1, uint32_t offset,
                   std::vector<uint8_t>& spare) {
  FilterRegisters regs;
  regs.r[0] = r0;
  regs.r[1] = r1;
  regs.r[4] = static_cast<uint32_t>(data.size());
  spare.assign(data.size(), 0);
  return FilterTransform::Run(kind, regs, data.data(), static_cast<uint32_t>(data.size()), offset, spare.data());
}

TEST(FilterTransform, DeltaUndoesPlanarDifferences) {
  // With 7 channels and 1 or 5 bytes, the later channels hold nothing, which the filter has to get
  // through as well.
  for (uint32_t channels : {1u, 2u, 3u, 7u}) {
    for (size_t n : {size_t{1}, size_t{5}, size_t{1000}}) {
      const std::vector<uint8_t> original = Random(n, channels);
      std::vector<uint8_t> coded;
      for (uint32_t c = 0; c < channels; ++c) {
        // Each channel starts again from 0 and is stored whole before the next: 2 channels over 5
        // bytes give the order 0, 2, 4, 1, 3. Codes are previous minus current, modulo 256, so 10,
        // 13 becomes 246, 253, and subtracting gives 0 - 246 = 10, then 10 - 253 = 13.
        uint8_t prev = 0;
        for (size_t j = c; j < n; j += channels) {
          coded.push_back(static_cast<uint8_t>(prev - original[j]));
          prev = original[j];
        }
      }
      std::vector<uint8_t> spare;
      const uint8_t* out = Filter(FilterKind::kDelta, coded, channels, 0, 0, spare);
      ASSERT_NE(out, nullptr);
      EXPECT_TRUE(std::equal(original.begin(), original.end(), out)) << channels << " channels, " << n << " bytes";
    }
  }
}

TEST(FilterTransform, RgbUndoesThePredictorAndTheGreenDifference) {
  for (uint32_t width : {1u, 4u, 33u}) {
    for (uint32_t red : {0u, 1u, 2u}) {
      const uint32_t stride = width * 3 + 3;  // R0 as the archiver sets it
      const size_t n = stride * 9 + red;
      const std::vector<uint8_t> original = Random(n, width * 3 + red);
      std::vector<uint8_t> t = original;  // what the decoder holds before green goes back
      // Red and blue are stored relative to the green between them, which itself stays unchanged.
      // Starting at `red` leaves the first `red` bytes as they are, and the extra `red` bytes in
      // `n` make the last pixel end exactly at the block's end.
      for (size_t i = red; i + 2 < n; i += 3) {
        t[i] = static_cast<uint8_t>(t[i] - t[i + 1]);
        t[i + 2] = static_cast<uint8_t>(t[i + 2] - t[i + 1]);
      }
      std::vector<uint8_t> coded;
      for (size_t c = 0; c < 3; ++c) {
        int left = 0;
        for (size_t j = c; j < n; j += 3) {
          int predicted = left;
          // A row is stride - 3 bytes, so `up` lies one row back and `upLeft` one pixel before it.
          // At width 4 the stride is 15, and j = 20 uses t[8] and t[5]. Below `stride`, `upLeft`
          // would fall before the block, so the left value predicts alone.
          if (j >= stride) {
            const int up = t[j - stride + 3], upLeft = t[j - stride];
            const int guess = left + up - upLeft;
            const int dl = std::abs(guess - left), du = std::abs(guess - up), dul = std::abs(guess - upLeft);
            // The neighbour nearest the guess wins, and ties go to left, then up; another tie
            // order would pick other predictors than the decoder. Left 10, up 20, upper left 15
            // give guess 15 and distances 5, 5, 0, so upper left is taken.
            predicted = (dl <= du && dl <= dul) ? left : (du <= dul ? up : upLeft);
          }
          coded.push_back(static_cast<uint8_t>(predicted - t[j]));
          left = t[j];
        }
      }
      std::vector<uint8_t> spare;
      const uint8_t* out = Filter(FilterKind::kRgb, coded, stride, red, 0, spare);
      ASSERT_NE(out, nullptr);
      EXPECT_TRUE(std::equal(original.begin(), original.end(), out)) << "width " << width << ", red at " << red;
    }
  }
  std::vector<uint8_t> block(100), spare;
  EXPECT_EQ(Filter(FilterKind::kRgb, block, 2, 0, 0, spare), nullptr) << "a stride below one pixel";
  EXPECT_EQ(Filter(FilterKind::kRgb, block, 200, 0, 0, spare), nullptr) << "a stride past the block";
  EXPECT_EQ(Filter(FilterKind::kRgb, block, 30, 3, 0, spare), nullptr) << "red past the pixel";
}

// The Itanium filter changes a branch slot's 20-bit target by the bundle
// number and leaves its opcode alone, so adding the number back inverts it.
TEST(FilterTransform, ItaniumRoundTripsAtAnyOffsetAndSize) {
  // Loads eight bytes in little-endian order from the byte holding `bit`, then shifts and masks.
  // It touches all eight even for a 4-bit field.
  auto field = [](const uint8_t* b, unsigned bit, unsigned count) {
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = word << 8 | b[bit / 8 + static_cast<unsigned>(i)];
    return static_cast<uint32_t>((word >> (bit & 7)) & ((1u << count) - 1));
  };
  auto setField = [](uint8_t* b, uint32_t v, unsigned bit, unsigned count) {
    for (unsigned k = 0; k < count; ++k) {
      const unsigned at = bit + k;
      b[at / 8] = static_cast<uint8_t>((b[at / 8] & ~(1u << (at & 7))) | (((v >> k) & 1u) << (at & 7)));
    }
  };
  static const uint8_t kSlots[16] = {4, 4, 6, 6, 0, 0, 7, 7, 4, 4, 0, 0, 4, 4, 0, 0};
  // The sizes sit around the loop's limit, pos + 21 < n: 21 bytes code no bundle, 22 and 37 code
  // one, 38 codes two. Below 21 the filter is expected to refuse the block.
  for (size_t n : {size_t{0}, size_t{21}, size_t{22}, size_t{37}, size_t{38}, size_t{4096 + 5}}) {
    for (uint32_t offset : {0u, 16u, 0x12345u}) {
      std::vector<uint8_t> original = Random(n + 8, static_cast<unsigned>(n + offset));
      for (size_t pos = 0; pos + 16 <= n; pos += 16) original[pos] = static_cast<uint8_t>(0x10 + pos % 16);  // branch templates
      original.resize(n);
      std::vector<uint8_t> coded = original;
      // Spare bytes for `field`: the opcode of slot 2 starts at bit 124, so its load covers bytes
      // 15 to 22 of the bundle, and with n = 22 the last of these is past the data.
      coded.resize(n + 8, 0);
      uint32_t bundle = offset >> 4;
      // The bundle number goes up in the loop header, so bundles skipped by `continue` still
      // count. Offset 0x12345 starts at bundle 0x1234.
      for (size_t pos = 0; pos + 21 < n; pos += 16, ++bundle) {
        uint8_t* b = coded.data() + pos;
        const int templ = (b[0] & 0x1F) - 0x10;
        if (templ < 0) continue;
        for (unsigned slot = 0; slot < 3; ++slot) {
          if (!(kSlots[templ] & (1u << slot))) continue;
          // Five template bits come first, then three slots of 41 bits, starting at bits 5, 46 and
          // 87.
          const unsigned start = slot * 41 + 5;
          if (field(b, start + 37, 4) != 5) continue;
          // The mask wraps the sum to 20 bits, so 0xFFFFF plus 1 becomes 0 and subtraction can
          // still undo it.
          setField(b, (field(b, start + 13, 20) + bundle) & 0xFFFFF, start + 13, 20);
        }
      }
      coded.resize(n);
      std::vector<uint8_t> spare;
      const uint8_t* out = Filter(FilterKind::kItanium, coded, 0, 0, offset, spare);
      if (n < 21) {
        EXPECT_EQ(out, nullptr);
        continue;
      }
      ASSERT_NE(out, nullptr);
      EXPECT_TRUE(std::equal(original.begin(), original.end(), out)) << n << " bytes at " << offset;
    }
  }
}

}  // namespace
}  // namespace unrar::rar29
