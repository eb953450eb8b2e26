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

// One copy at a time anywhere in the ring: the match's bytes are the byte
// loop's, and nothing but the few bytes right after it (the copy's allowed
// junk, adopted into the reference) changes.
TEST(LzWindow, CopyMatchesAByteLoopEverywhere) {
  LzWindow window;
  ASSERT_EQ(window.Allocate(1 << 16), RAR_SUCCESS);
  const size_t size = window.Size();
  const size_t mask = window.Mask();
  const size_t dictionary = window.Dictionary();
  std::mt19937 random(9);
  std::vector<uint8_t> reference(size);
  for (size_t i = 0; i < size; ++i) reference[i] = window.Data()[i] = uint8_t(random());
  for (int round = 0; round < 20'000; ++round) {
    const size_t distance =
        round % 3 == 0 ? 1 + random() % 40 : round % 7 == 0 ? dictionary - random() % 40 : 1 + random() % dictionary;
    const size_t length = round % 5 == 0 ? 2 + random() % 4200 : 2 + random() % 40;
    // Near the ring end on every fourth round.
    const size_t pos = round % 4 == 0 ? (size - random() % 64) & mask : random() % size;
    for (size_t i = 0; i < length; ++i) reference[(pos + i) & mask] = reference[(pos - distance + i) & mask];
    LzWindow::Copy(window.Data(), mask, window.WideSpan(), pos, distance, length);
    for (size_t i = 0; i + 1 < LzWindow::kCopyOverrun && pos + length + i < size; ++i) {
      reference[pos + length + i] = window.Data()[pos + length + i];
    }
    ASSERT_TRUE(std::equal(reference.begin(), reference.end(), window.Data()))
        << "round " << round << " pos " << pos << " distance " << distance << " length " << length;
  }
}

// As a decoder uses it, position after position over several laps of the
// ring, on a ring twice the dictionary (wide copies) and on one that only
// holds the dictionary (none): every byte a legal distance can still reach,
// full-dictionary distances included, is the byte loop's, whatever junk
// earlier copies left.
TEST(LzWindow, CopiesInStreamOrderLeaveEveryReachableByteIntact) {
  for (const uint64_t cap : {LzWindow::MemoryCap(), uint64_t{1} << 16}) {
    LzWindow window;
    ASSERT_EQ(window.Allocate(1 << 16, cap), RAR_SUCCESS);
    const size_t size = window.Size();
    const size_t mask = window.Mask();
    const size_t dictionary = window.Dictionary();
    ASSERT_EQ(dictionary, size_t{1} << 16);
    ASSERT_EQ(window.WideSpan() != 0, size > dictionary) << cap;
    std::mt19937 random(5);
    std::vector<uint8_t> reference(size);
    uint64_t written = 0;
    for (; written < size; ++written) reference[written] = window.Data()[written] = uint8_t(random());
    for (int round = 0; written < 5 * uint64_t{size}; ++round) {
      const size_t pick = random() % 8;
      const size_t distance = pick == 0   ? dictionary - random() % 24  // the oldest bytes, beside any junk
                              : pick == 1 ? 1 + random() % 20
                                          : 1 + random() % dictionary;
      const size_t length = round % 9 == 0 ? 2 + random() % 300 : 2 + random() % 24;
      const size_t pos = static_cast<size_t>(written) & mask;
      for (size_t i = 0; i < length; ++i) reference[(pos + i) & mask] = reference[(pos - distance + i) & mask];
      LzWindow::Copy(window.Data(), mask, window.WideSpan(), pos, distance, length);
      written += length;
      // The oldest bytes (where junk would be) every round, all now and then.
      for (size_t back = round % 256 == 0 ? 1 : dictionary - 64; back <= dictionary; ++back) {
        const size_t at = static_cast<size_t>(written - back) & mask;
        ASSERT_EQ(window.Data()[at], reference[at])
            << "cap " << cap << " round " << round << " distance " << distance << " length " << length;
      }
    }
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
  EXPECT_EQ(window.Dictionary(), size_t{1} << 17);
  EXPECT_EQ(window.Size(), size_t{1} << 18);  // room for the wide copy's junk
  LzWindow tight;  // where twice the dictionary does not fit, the dictionary alone
  ASSERT_EQ(tight.Allocate(100'000, 1 << 17), RAR_SUCCESS);
  EXPECT_EQ(tight.Size(), size_t{1} << 17);
  EXPECT_EQ(tight.WideSpan(), 0u);
  EXPECT_EQ(window.Reach(), 0u);
}

// Matches of the old formats may reach before a stream's start: a new stream
// on the same ring must read zeros everywhere, before and after a wrap.
TEST(LzWindow, AllocateZeroedLeavesNothingOfThePreviousStream) {
  LzWindow window;
  for (const uint64_t written : {uint64_t{1000}, (uint64_t{1} << 16) * 3 + 5}) {
    ASSERT_EQ(window.AllocateZeroed(1 << 16), RAR_SUCCESS);
    for (uint64_t i = 0; i < written; ++i) window.Data()[i & window.Mask()] = uint8_t(i | 1);
    // and the junk a last wide copy may leave after the last byte
    for (uint64_t i = written; i < written + LzWindow::kCopyOverrun - 1; ++i) window.Data()[i & window.Mask()] = 0xEE;
    window.SetWritten(written);
    ASSERT_EQ(window.AllocateZeroed(1 << 16), RAR_SUCCESS);
    EXPECT_EQ(window.Written(), 0u);
    const std::vector<uint8_t> ring(window.Data(), window.Data() + window.Size());
    EXPECT_EQ(ring, std::vector<uint8_t>(window.Size(), 0)) << written;
  }
}

}  // namespace
}  // namespace unrar
