// The bit reader agrees with a one-bit-at-a-time reading of the same bytes
// for every mix of widths, and reports consuming bits past its limit; the
// streaming reader lends its bytes to a byte-wise reader and takes them back
// across its buffer's refills.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "DecodeHarness.h"
#include "decode/BitInput.h"
#include "decode/StreamBits.h"

namespace unrar {
namespace {

uint32_t ReferenceBits(const std::vector<uint8_t>& bytes, uint64_t position, unsigned count) {
  uint32_t value = 0;
  for (unsigned i = 0; i < count; ++i) {
    const uint64_t bit = position + i;
    const unsigned b = bit / 8 < bytes.size() ? (bytes[bit / 8] >> (7 - bit % 8)) & 1 : 0;
    value = value << 1 | b;
  }
  return value;
}

TEST(BitInput, ReadsMsbFirstLikeABitByBitReader) {
  std::mt19937 random(11);
  std::vector<uint8_t> bytes(5000 + 16);
  for (auto& b : bytes) b = uint8_t(random());
  BitInput in;
  in.Reset(bytes.data(), 5000);
  uint64_t position = 0;
  while (position + 64 < 5000 * 8) {
    in.Refill();
    ASSERT_GE(in.Held(), 56u);
    // Several reads per refill, 0..32 bits each, as a decoder does.
    for (unsigned used = 0;;) {
      const unsigned width = random() % 33;
      if (used + width > 56) break;
      ASSERT_EQ(in.Peek(width), ReferenceBits(bytes, position, width)) << "at bit " << position;
      ASSERT_EQ(in.Read(width), ReferenceBits(bytes, position, width));
      position += width;
      used += width;
      ASSERT_EQ(in.Position(), position);
    }
    if (random() % 7 == 0) {
      in.AlignToByte();
      position = (position + 7) / 8 * 8;
      ASSERT_EQ(in.Position(), position);
      ASSERT_EQ(in.BytePointer(), bytes.data() + position / 8);
    }
  }
}

TEST(BitInput, OverrunOnlyOnceBitsPastTheLimitAreConsumed) {
  std::vector<uint8_t> bytes(3 + 16, 0);
  bytes[0] = 0xA5;
  BitInput in;
  in.Reset(bytes.data(), 3, 19);
  EXPECT_EQ(in.Read(8), 0xA5u);
  in.Refill();
  in.Skip(11);
  EXPECT_FALSE(in.Overrun());
  EXPECT_TRUE(in.AtOrPastLimit());
  EXPECT_EQ(in.Peek(16), 0u);  // padding reads as zeros
  in.Skip(1);
  EXPECT_TRUE(in.Overrun());
}

TEST(StreamBits, LendsBytesToAByteReaderAndGoesOnAfterThem) {
  std::mt19937 random(17);
  std::vector<uint8_t> bytes(3 * InputBuffer::kDefaultCapacity + 333);
  for (auto& b : bytes) b = uint8_t(random());
  tamblo::test::MemorySource source(bytes, 70'000);
  StreamBits stream;
  ASSERT_EQ(stream.Start(source), 0);
  uint64_t position = 0;  // in bits, from the data's start
  while (position / 8 + 4096 < bytes.size()) {
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(stream.Ensure(), 0);
      const unsigned width = 1 + random() % 25;
      ASSERT_EQ(stream.In().ReadSlow(width), ReferenceBits(bytes, position, width)) << position;
      position += width;
    }
    // A byte-wise reader starts at the next whole byte, as PPMd blocks do.
    stream.In().AlignToByte();
    position = (position + 7) / 8 * 8;
    const uint8_t* next = stream.NextByte();
    const uint8_t* end = next;
    ASSERT_EQ(stream.TakeBytes(next, end), 0);
    for (size_t n = std::min<size_t>(random() % 300'000, bytes.size() - position / 8 - 1); n > 0; --n) {
      if (next == end) {
        ASSERT_EQ(stream.TakeBytes(next, end), 0);
      }
      ASSERT_NE(next, end);
      ASSERT_EQ(*next++, bytes[position / 8]) << position;
      position += 8;
    }
    ASSERT_EQ(stream.Resume(next), 0);
  }
  // To the end, then nothing more to take.
  const uint8_t* next = stream.NextByte();
  const uint8_t* end = next;
  ASSERT_EQ(stream.TakeBytes(next, end), 0);
  for (; position / 8 < bytes.size(); position += 8) {
    if (next == end) {
      ASSERT_EQ(stream.TakeBytes(next, end), 0);
    }
    ASSERT_NE(next, end);
    ASSERT_EQ(*next++, bytes[position / 8]);
  }
  EXPECT_EQ(stream.TakeBytes(next, end), 0);
  EXPECT_EQ(next, end);
}

}  // namespace
}  // namespace unrar
