// The input buffer hands on the source's bytes in order whatever sizes the
// source gives them in, always with zero padding, and passes errors on.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "RarLibrary.h"
#include "decode/InputBuffer.h"

namespace unrar {
namespace {

// Checks the input buffer against a source that returns at most 5000 bytes a read and can fail
// from a chosen offset on. Each Refill call gives back the bytes used since the last one and asks
// for an amount to have ready; the tests then compare the buffer's view with a known pattern.
// Seeds are fixed, so runs repeat.
class UnevenSource : public PackedSource {
public:
  UnevenSource(std::vector<uint8_t> bytes, long failAt = -1) : bytes_(std::move(bytes)), failAt_(failAt) {}
  int Read(uint8_t* destination, std::size_t capacity, std::size_t& got) override {
    got = 0;
    // Tested against the read's starting offset, so a read begun just below `failAt` may cross it:
    // with 20'000, up to 24'999 bytes can arrive before the error.
    if (failAt_ >= 0 && offset_ >= size_t(failAt_)) return RAR_READ_ERROR;
    const size_t piece = std::min({capacity, bytes_.size() - offset_, size_t(random_() % 5000 + 1)});
    std::copy_n(bytes_.data() + offset_, piece, destination);
    offset_ += piece;
    got = piece;
    return RAR_SUCCESS;
  }

private:
  std::vector<uint8_t> bytes_;
  long failAt_;
  size_t offset_ = 0;
  std::mt19937 random_{7};
};

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  // The shifted term keeps 512-byte stretches from being identical: byte 0 is 0, byte 512 is 1.
  // Misplaced blocks therefore show.
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 131 + (i >> 9));
  return bytes;
}

TEST(InputBuffer, DeliversEveryByteInOrderWithZeroPadding) {
  const auto bytes = Pattern(3'000'000);
  UnevenSource source(bytes);
  InputBuffer input;
  input.Reset(&source);
  std::vector<uint8_t> seen;
  std::mt19937 random(3);
  size_t consumed = 0;
  for (int round = 0; round < 10'000; ++round) {
    ASSERT_EQ(input.Refill(consumed, random() % 70'000), RAR_SUCCESS);
    ASSERT_EQ(input.Consumed(), seen.size());
    for (size_t i = 0; i < InputBuffer::kPadding; ++i) ASSERT_EQ(input.Data()[input.Size() + i], 0);
    // Often leaves an unread tail, which the next Refill must keep in front of the new bytes.
    consumed = std::min<size_t>(input.Size(), random() % 50'000);
    seen.insert(seen.end(), input.Data(), input.Data() + consumed);
    if (input.SourceEnded() && input.Size() == consumed) break;
  }
  EXPECT_TRUE(input.SourceEnded());
  EXPECT_EQ(seen, bytes);
}

TEST(InputBuffer, GrowsForALargeRequestAndStopsShortAtTheEnd) {
  UnevenSource source(Pattern(5'000'000));
  InputBuffer input;
  input.Reset(&source);
  ASSERT_EQ(input.Refill(0, 4'000'000), RAR_SUCCESS);
  EXPECT_GE(input.Size(), 4'000'000u);
  // Only 4'999'900 bytes remain, so falling short of the request at the source's end counts as
  // success.
  ASSERT_EQ(input.Refill(100, 6'000'000), RAR_SUCCESS);
  EXPECT_EQ(input.Size(), 5'000'000u - 100);
  EXPECT_TRUE(input.SourceEnded());
  EXPECT_EQ(input.Data()[0], Pattern(101)[100]);
}

TEST(InputBuffer, PassesTheSourcesErrorOn) {
  UnevenSource source(Pattern(100'000), 20'000);
  InputBuffer input;
  input.Reset(&source);
  EXPECT_EQ(input.Refill(0, 60'000), RAR_READ_ERROR);
}

}  // namespace
}  // namespace unrar
