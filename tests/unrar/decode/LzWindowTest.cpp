// The window's match copy agrees with a byte-by-byte ring copy for every
// kind of distance, length and position (overlaps and both ring ends); its
// flush hands on each byte once, in order; it refuses rings it cannot hold.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RarLibrary.h"
#include "decode/LzWindow.h"

namespace unrar {
namespace {

class CollectingSink : public UnpackSink {
public:
  int Put(const uint8_t* data, std::size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
    ++pieces;
    return RAR_SUCCESS;
  }
  std::vector<uint8_t> bytes;
  int pieces = 0;
};

TEST(LzWindow, CopyMatchesAByteLoopEverywhere) {
  LzWindow window;
  ASSERT_EQ(window.Allocate(1 << 16), RAR_SUCCESS);
  const size_t size = window.Size();
  const size_t mask = window.Mask();
  std::mt19937 random(9);
  std::vector<uint8_t> reference(size);
  for (size_t i = 0; i < size; ++i) reference[i] = window.Data()[i] = uint8_t(random());
  for (int round = 0; round < 20'000; ++round) {
    const size_t distance = round % 3 == 0 ? 1 + random() % 40 : 1 + random() % size;
    const size_t length = round % 5 == 0 ? 2 + random() % 4200 : 2 + random() % 40;
    // Near the ring end on every fourth round.
    const size_t pos = round % 4 == 0 ? (size - random() % 64) & mask : random() % size;
    for (size_t i = 0; i < length; ++i) reference[(pos + i) & mask] = reference[(pos - distance + i) & mask];
    LzWindow::Copy(window.Data(), mask, pos, distance, length);
    ASSERT_TRUE(std::equal(reference.begin(), reference.end(), window.Data()))
        << "round " << round << " pos " << pos << " distance " << distance << " length " << length;
  }
}

TEST(LzWindow, FlushHandsOnEachByteOnceAcrossTheRingEnd) {
  LzWindow window;
  ASSERT_EQ(window.Allocate(1 << 16), RAR_SUCCESS);
  CollectingSink sink;
  std::vector<uint8_t> expected;
  uint64_t written = 0;
  for (int round = 0; round < 40; ++round) {
    const size_t count = window.Room() / (1 + round % 3);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t b = uint8_t(written * 7 + written / 251);
      window.Data()[written & window.Mask()] = b;
      expected.push_back(b);
      ++written;
    }
    window.SetWritten(written);
    ASSERT_EQ(window.FlushTo(written, sink), RAR_SUCCESS);
    ASSERT_EQ(window.Room(), window.Size());
  }
  EXPECT_EQ(sink.bytes, expected);
  EXPECT_GT(sink.pieces, 40);  // some flushes were split at the ring end

  std::vector<uint8_t> out(100);
  const uint64_t from = (written / window.Size() + 1) * window.Size() - 40;  // straddles the end
  window.SetWritten(from + 100);
  window.CopyOut(from, out.size(), out.data());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], window.Data()[(from + i) & window.Mask()]);
}

TEST(LzWindow, RefusesARingAboveTheCapBeforeAllocating) {
  LzWindow window;
  EXPECT_EQ(window.Allocate(uint64_t{1} << 40), RAR_NO_MEMORY);  // more than any test machine holds
  EXPECT_EQ(window.Allocate((1 << 20) + 1, 1 << 20), RAR_NO_MEMORY);  // rounded up past the cap
  EXPECT_FALSE(window.Allocated());
  ASSERT_EQ(window.Allocate(100'000), RAR_SUCCESS);
  EXPECT_EQ(window.Size(), size_t{1} << 17);
  EXPECT_EQ(window.Reach(), 0u);
}

// Matches of the old formats may reach before a stream's start: a new stream
// on the same ring must read zeros everywhere, before and after a wrap.
TEST(LzWindow, AllocateZeroedLeavesNothingOfThePreviousStream) {
  LzWindow window;
  for (const uint64_t written : {uint64_t{1000}, (uint64_t{1} << 16) * 3 + 5}) {
    ASSERT_EQ(window.AllocateZeroed(1 << 16), RAR_SUCCESS);
    for (uint64_t i = 0; i < written; ++i) window.Data()[i & window.Mask()] = uint8_t(i | 1);
    window.SetWritten(written);
    ASSERT_EQ(window.AllocateZeroed(1 << 16), RAR_SUCCESS);
    EXPECT_EQ(window.Written(), 0u);
    const std::vector<uint8_t> ring(window.Data(), window.Data() + window.Size());
    EXPECT_EQ(ring, std::vector<uint8_t>(window.Size(), 0)) << written;
  }
}

}  // namespace
}  // namespace unrar
