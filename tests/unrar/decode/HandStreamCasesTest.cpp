// Hand-made streams aimed at the decoders' edges, one row each with the
// result a sound decoder gives: a code that reads as all zeros where the
// data ends, matches at the window's full distance right after a short
// one, and more filtered blocks in a stream than may be pending at once.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "DecodeHarness.h"
#include "HandStreams.h"
#include "RarLibrary.h"
#include "decode/Decoder.h"
#include "verify/Crc32.h"

namespace tamblo::test {
namespace {

// Runs hand-made streams through a decoder and compares the result code, the failure reason and,
// for a success, the output bytes. A row holds a function instead of a finished stream, so a
// stream is built only when its test runs, and a null reason marks a row that must succeed. The
// parameterized test picks the decoder from the stream's format and feeds it in uneven pieces. A
// separate test vouches for the forged program that the RAR 2.9 filter row embeds.
struct Case {
  const char* what;
  std::function<Stream()> make;
  int result;
  const char* reason;  // FailureReason(), nullptr for a success
};

// GoogleTest prints a failing row through this; without it the message would show the struct's raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.what; }

class HandStreamCases : public ::testing::TestWithParam<Case> {};

TEST(HandStreams, TheForgedProgramPassesForTheStandardE8) {
  const std::vector<uint8_t> code = ForgedE8Program();
  // Starts at index 1, since byte 0 is the value the others must XOR to.
  uint8_t check = 0;
  for (size_t i = 1; i < code.size(); ++i) check ^= code[i];
  EXPECT_EQ(code.size(), 53u);
  EXPECT_EQ(unrar::Crc32::Update(0, code.data(), code.size()), 0xAD576887u);
  EXPECT_EQ(check, code[0]);
}

TEST_P(HandStreamCases, EndAsASoundDecoderEnds) {
  const Case& c = GetParam();
  const Stream stream = c.make();
  auto decoder = stream.format == 4 ? unrar::MakeRar29Decoder() : unrar::MakeRar50Decoder();
  unrar::DecodeParams params;
  params.format = stream.format;
  params.unpVersion = stream.format == 4 ? 29 : 0;
  params.windowSize = stream.windowSize;
  params.unpackedSize = stream.unpackedSize;
  params.sizeUnknown = stream.sizeUnknown;
  // The first read gives at most 14 bytes (1 + 13 % 4093) and no read more than 4093, so symbols
  // can fall across two reads.
  MemorySource in(stream.data, 4093);
  CrcSink out(true);
  EXPECT_EQ(decoder->DecodeEntry(in, out, params), c.result);
  if (c.reason == nullptr) {
    EXPECT_EQ(decoder->FailureReason(), nullptr);
    // Compared inside EXPECT_TRUE so that a mismatch prints two sizes, not the contents of buffers
    // that can pass 4 MiB.
    EXPECT_TRUE(out.bytes == stream.expected) << out.bytes.size() << " bytes out of " << stream.expected.size();
  } else {
    ASSERT_NE(decoder->FailureReason(), nullptr);
    EXPECT_STREQ(decoder->FailureReason(), c.reason);
    // A decoder may hand on output before it fails, so only the declared size bounds the count: 10
    // bytes in the all-zero repeat row. Streams of unknown size carry 0 there, which would reject
    // output that is fine.
    if (!stream.sizeUnknown) {
      EXPECT_LE(out.count, stream.unpackedSize);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decoders, HandStreamCases,
    ::testing::Values(
        Case{"rar29 all-zero repeat code past the data", ZeroCodeRepeatAtTheEnd, RAR_BAD_DATA,
             "packed data ends inside the stream"},
        Case{"rar29 full-distance match after a short one", Rar29FullDistanceAfterAShortMatch, RAR_SUCCESS, nullptr},
        Case{"rar29 20000 filtered blocks", Rar29ManySmallFilters, RAR_SUCCESS, nullptr},
        Case{"rar5 20000 filtered blocks", Rar5ManySmallFilters, RAR_SUCCESS, nullptr},
        Case{"rar5 full-distance match after a short one", Rar5FullDistanceAfterAShortMatch, RAR_SUCCESS, nullptr},
        Case{"rar29 size unknown, to the end mark", Rar29UnknownSize, RAR_SUCCESS, nullptr},
        Case{"rar29 size unknown, cut before the end mark", Rar29UnknownSizeCut, RAR_BAD_DATA,
             "packed data ends inside the stream"},
        Case{"rar5 size unknown, to the last block", [] { return Rar5UnknownSize(true); }, RAR_SUCCESS, nullptr},
        Case{"rar5 size unknown, no last block", [] { return Rar5UnknownSize(false); }, RAR_BAD_DATA,
             "packed data ends before a block header"}),
    [](const auto& info) {
      // Test names take only letters, digits and underscores, so "rar5 size unknown, no last
      // block" becomes rar5_size_unknown__no_last_block. Two rows that differ only in punctuation
      // would collide. The cast matters because isalnum is undefined for negative values.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
}  // namespace tamblo::test
