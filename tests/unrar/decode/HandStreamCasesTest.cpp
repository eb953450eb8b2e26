// Hand-made streams aimed at the decoders' edges, one row each with the
// result a sound decoder gives: a code that reads as all zeros where the
// data ends, matches at the window's full distance right after a short
// one, and more filtered blocks in a stream than may be pending at once.
#include <gtest/gtest.h>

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

struct Stream {
  unsigned format = 4;
  std::vector<uint8_t> data;
  uint64_t windowSize = 4 << 20;
  uint64_t unpackedSize = 0;
  std::vector<uint8_t> expected;  // the output, when the stream is sound
};

struct Case {
  const char* what;
  std::function<Stream()> make;
  int result;
  const char* reason;  // FailureReason(), nullptr for a success
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.what; }

// 53 code bytes that pass for the standard E8 program: its size and CRC32,
// and the first byte the XOR of the others, as every program's is. The CRC
// is steered by the last four bytes (after four steps a CRC's state depends
// on those bytes' table indices alone, which its top bytes give away).
std::vector<uint8_t> ForgedE8Program() {
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  uint8_t byTop[256];
  for (uint32_t i = 0; i < 256; ++i) byTop[table[i] >> 24] = static_cast<uint8_t>(i);
  std::vector<uint8_t> code(53);
  for (unsigned tries = 0; tries < 65536; ++tries) {
    for (size_t i = 0; i < 49; ++i) code[i] = static_cast<uint8_t>(i * 37 + 11);
    code[0] = static_cast<uint8_t>(tries);
    code[1] = static_cast<uint8_t>(tries >> 8);
    uint32_t state = 0xFFFFFFFFu;
    for (size_t i = 0; i < 49; ++i) state = table[(state ^ code[i]) & 0xFF] ^ (state >> 8);
    uint8_t index[4];
    uint32_t back = ~0xAD576887u;
    for (int i = 3; i >= 0; --i) {
      index[i] = byTop[back >> 24];
      back = (back ^ table[index[i]]) << 8;
    }
    for (int i = 0; i < 4; ++i) {
      code[49 + i] = static_cast<uint8_t>((state ^ index[i]) & 0xFF);
      state = table[index[i]] ^ (state >> 8);
    }
    uint8_t check = 0;
    for (size_t i = 1; i < code.size(); ++i) check ^= code[i];
    if (check == code[0]) break;
  }
  EXPECT_EQ(unrar::Crc32::Update(0, code.data(), code.size()), 0xAD576887u);
  return code;
}

// Noise, then random matches over it until the output passes `size`.
template <typename Encoder>
void Fill(Encoder& s, size_t size, uint32_t reach, unsigned seed) {
  std::mt19937 random(seed);
  for (int i = 0; i < 4096; ++i) s.Literal(static_cast<uint8_t>(random()));
  while (s.expected.bytes.size() < size) {
    const uint32_t made = static_cast<uint32_t>(std::min<size_t>(s.expected.bytes.size(), reach));
    s.Match(5 + random() % 200, 1 + random() % made);  // 5 and up: room for any distance bonus
  }
}

Stream ZeroCodeRepeatAtTheEnd() {
  std::vector<uint8_t> main(299, 0);
  main[258] = 1;  // "the last match again" gets the all-zero code
  main['a'] = 2;
  main[256] = 2;
  Rar29Stream s(main);
  s.Literal('a');
  return {4, s.Cut(), 4 << 20, 10, {}};
}

Stream Rar29FullDistanceAfterAShortMatch() {
  Rar29Stream s;
  Fill(s, (4 << 20) + 5000, 4 << 20, 1);
  s.Match(9, 4000);
  s.Match(20, 4 << 20);
  s.Match(9, 30);
  s.Match(100, 4 << 20);
  const size_t size = s.expected.bytes.size();
  return {4, s.Finish(), 4 << 20, size, s.expected.bytes};
}

Stream Rar29ManySmallFilters() {
  const std::vector<uint8_t> program = ForgedE8Program();
  Rar29Stream s;
  for (int i = 0; i < 20000; ++i) {
    BitWriter body;
    if (i == 0) PutFilterNumber(body, 0);  // a new program list, program 0
    PutFilterNumber(body, 0);               // starts here
    PutFilterNumber(body, 5);               // 5 bytes
    if (i == 0) {
      PutFilterNumber(body, static_cast<uint32_t>(program.size()));
      for (uint8_t b : program) body.Put(b, 8);
    }
    s.Filter(i == 0 ? 0xA0 : 0x20, body.Bytes());
    for (int k = 0; k < 5; ++k) s.Literal(static_cast<uint8_t>('a' + (i + k) % 20));  // no 0xE8: left as they are
  }
  const size_t size = s.expected.bytes.size();
  return {4, s.Finish(), 4 << 20, size, s.expected.bytes};
}

Stream Rar5ManySmallFilters() {
  Rar5Stream s;
  for (int i = 0; i < 20000; ++i) {
    s.Filter(0, 5, 1);
    for (int k = 0; k < 5; ++k) s.Literal(static_cast<uint8_t>('a' + (i + k) % 20));
  }
  s.Block(true);
  return {5, s.bytes, 1 << 20, s.expected.bytes.size(), s.expected.bytes};
}

Stream Rar5FullDistanceAfterAShortMatch() {
  constexpr uint32_t kWindow = 1 << 17;
  Rar5Stream s;
  Fill(s, kWindow + 5000, kWindow, 2);
  s.Match(9, 4000);
  s.Match(20, kWindow);
  s.Match(9, 30);
  s.Match(100, kWindow);
  s.Block(true);
  return {5, s.bytes, kWindow, s.expected.bytes.size(), s.expected.bytes};
}

class HandStreamCases : public ::testing::TestWithParam<Case> {};

TEST_P(HandStreamCases, EndAsASoundDecoderEnds) {
  const Case& c = GetParam();
  const Stream stream = c.make();
  auto decoder = stream.format == 4 ? unrar::MakeRar29Decoder() : unrar::MakeRar50Decoder();
  unrar::DecodeParams params;
  params.format = stream.format;
  params.unpVersion = stream.format == 4 ? 29 : 0;
  params.windowSize = stream.windowSize;
  params.unpackedSize = stream.unpackedSize;
  MemorySource in(stream.data, 4093);
  CrcSink out(true);
  EXPECT_EQ(decoder->DecodeEntry(in, out, params), c.result);
  if (c.reason == nullptr) {
    EXPECT_EQ(decoder->FailureReason(), nullptr);
    EXPECT_TRUE(out.bytes == stream.expected) << out.bytes.size() << " bytes out of " << stream.expected.size();
  } else {
    ASSERT_NE(decoder->FailureReason(), nullptr);
    EXPECT_STREQ(decoder->FailureReason(), c.reason);
    EXPECT_LE(out.count, stream.unpackedSize);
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
        Case{"rar5 full-distance match after a short one", Rar5FullDistanceAfterAShortMatch, RAR_SUCCESS, nullptr}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
}  // namespace tamblo::test
