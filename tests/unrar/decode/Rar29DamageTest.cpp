// Damaged and hostile RAR 2.9 streams end with a result code, in bounded
// time, with no more output than the entry declares: bits flipped in real
// tables, truncated LZ and PPMd data, filters the window or entry cannot
// hold, programs that are not one of the standard filters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DecodeHarness.h"
#include "Fixtures.h"
#include "Rar4PackedData.h"
#include "RarLibrary.h"
#include "decode/Decoder.h"

namespace tamblo::test {
namespace {

// The reason the last Decode() failed with (its decoder's FailureReason()).
std::string lastReason;

int Decode(const std::vector<uint8_t>& data, uint64_t size, CrcSink* out, bool solid = false,
           unrar::Decoder* reuse = nullptr) {
  std::unique_ptr<unrar::Decoder> own;
  if (reuse == nullptr) {
    own = unrar::MakeRar29Decoder();
    reuse = own.get();
  }
  unrar::DecodeParams p;
  p.format = 4;
  p.unpVersion = 29;
  p.windowSize = 4 << 20;
  p.unpackedSize = size;
  p.solid = solid;
  MemorySource in(data, 777);
  const int result = reuse->DecodeEntry(in, *out, p);
  lastReason = reuse->FailureReason() ? reuse->FailureReason() : "";
  return result;
}

// A hand-made LZ stream: one table block whose main code has 'a' (10), the
// end-of-block symbol (11) and the filter announcement (0), nothing else.
class HandStream {
public:
  enum Empty { kEmpty };
  explicit HandStream(Empty) {}
  HandStream() {
    Put(0, 1);  // LZ
    Put(0, 1);  // fresh lengths
    for (unsigned sym = 0; sym < 20; ++sym) Put(sym == 1 || sym == 2 || sym == 18 || sym == 19 ? 2 : 0, 4);
    // Lengths: 97 zeros, 'a' = 2, 158 zeros, 256 = 2, 257 = 1, 146 zeros.
    Zeros(97);
    Put(0b01, 2);  // pre-code symbol 2
    Zeros(158);
    Put(0b01, 2);
    Put(0b00, 2);  // pre-code symbol 1
    Zeros(146);
  }
  void Literals(unsigned n) {
    for (unsigned i = 0; i < n; ++i) Put(0b10, 2);
  }
  // A filter of a new program (two code bytes: no standard filter) over
  // [start, start + size) from the current position.
  void Filter(uint32_t start, uint32_t size) {
    std::vector<uint8_t> body;
    unsigned acc = 0, n = 0;
    auto bits = [&](uint32_t v, unsigned count) {
      for (unsigned i = count; i-- > 0;) {
        acc = acc << 1 | ((v >> i) & 1);
        if (++n == 8) {
          body.push_back(static_cast<uint8_t>(acc));
          acc = n = 0;
        }
      }
    };
    auto number = [&](uint32_t v) {
      bits(3, 2);
      bits(v, 32);
    };
    number(0);  // program number 0: forget earlier ones, define a new one
    number(start);
    number(size);
    number(2);  // code length
    bits(0x55, 8);
    bits(0x55, 8);  // first byte = XOR of the others
    if (n) bits(0, 8 - n);
    Put(0, 1);  // symbol 257
    Put(0x80 | 0x20 | 0x07, 8);
    Put(static_cast<uint32_t>(body.size() >> 8), 8);
    Put(static_cast<uint32_t>(body.size() & 0xFF), 8);
    for (uint8_t b : body) Put(b, 8);
  }
  std::vector<uint8_t> Finish() {
    Put(0b11, 2);  // 256
    Put(0b01, 2);  // end of entry; tables follow in the next
    while (count_ % 8) Put(0, 1);
    return bytes_;
  }
  void Put(uint32_t v, unsigned count) {
    for (unsigned i = count; i-- > 0;) {
      acc_ = acc_ << 1 | ((v >> i) & 1);
      if (++count_ % 8 == 0) {
        bytes_.push_back(static_cast<uint8_t>(acc_));
        acc_ = 0;
      }
    }
  }

private:
  void Zeros(unsigned run) {
    while (run >= 11) {
      unsigned take = std::min(run, 138u);
      if (run - take > 0 && run - take < 3) take = run - 3;  // leave a run the short form can code
      Put(0b11, 2);
      Put(take - 11, 7);
      run -= take;
    }
    if (run >= 3) {
      Put(0b10, 2);
      Put(run - 3, 3);
      run = 0;
    }
    ASSERT_EQ(run, 0u);
  }
  std::vector<uint8_t> bytes_;
  unsigned acc_ = 0;
  uint64_t count_ = 0;
};

TEST(Rar29Damage, HandMadeStreamDecodes) {
  HandStream s;
  s.Literals(20);
  CrcSink out(true);
  ASSERT_EQ(Decode(s.Finish(), 20, &out), RAR_SUCCESS);
  EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), std::string(20, 'a'));
}

TEST(Rar29Damage, FiltersAndProgramsThatCannotRun) {
  struct Case {
    const char* what;
    uint32_t start, size, literals;
    int expected;
    const char* reason;
  } cases[] = {
      {"block past the end of the entry", 4, 1000, 20, RAR_BAD_DATA, "filtered block reaches past the entry"},
      {"block larger than the filter memory", 0, 0x40000, 0x41000, RAR_BAD_DATA,
       "filtered block larger than the filter memory"},
      {"a program that is no standard filter", 4, 8, 20, RAR_NOT_SUPPORTED, "filter program is none of the standard ones"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandStream s;
    s.Filter(c.start, c.size);
    s.Literals(c.literals);
    CrcSink out;
    EXPECT_EQ(Decode(s.Finish(), c.literals, &out), c.expected);
    EXPECT_EQ(lastReason, c.reason);
    EXPECT_LE(out.count, c.start) << "bytes of the unfiltered block were passed on";
  }
}

TEST(Rar29Damage, ARepeatOfNothingInTheLengthsIsRefused) {
  // LZ, fresh lengths, a pre-code of symbols 0 and 16 (one bit each), then
  // 16 ("repeat the previous length") as the very first length.
  HandStream w(HandStream::kEmpty);
  w.Put(0, 2);
  for (unsigned sym = 0; sym < 20; ++sym) w.Put(sym == 0 || sym == 16 ? 1 : 0, 4);
  w.Put(1, 1);
  w.Put(0, 3);
  CrcSink out;
  EXPECT_EQ(Decode(w.Finish(), 10, &out), RAR_BAD_DATA);
  EXPECT_EQ(lastReason, "code lengths open with a repeat of nothing");
  EXPECT_EQ(out.count, 0u);
}

std::vector<PackedEntry> FixtureEntries(const std::string& path) {
  std::vector<PackedEntry> entries;
  if (!test_support::MissingFixture(path).empty() || !ReadPackedEntries({path}, &entries)) entries.clear();
  return entries;
}

TEST(Rar29Damage, TruncatedLzAndPpmdDataFail) {
  struct Case {
    const char* archive;
    size_t entry;
  } cases[] = {
      {"test_read_format_rar_compress_normal.rar", 0},  // LZ
      {"test_read_format_rar_compress_best.rar", 0},    // PPMd
      {"test_read_format_rar_multi_lzss_blocks.rar", 0},
  };
  for (const Case& c : cases) {
    const std::string path = test_support::FixturePath(c.archive);
    TAMBLO_REQUIRE_FIXTURE(path);
    auto entries = FixtureEntries(path);
    ASSERT_GT(entries.size(), c.entry) << c.archive;
    const PackedEntry& e = entries[c.entry];
    // (The last byte or so may go unread: output stops at the declared size.)
    for (size_t keep : {size_t{0}, size_t{1}, size_t{7}, e.data.size() / 3, e.data.size() * 2 / 3}) {
      SCOPED_TRACE(std::string(c.archive) + " cut to " + std::to_string(keep));
      std::vector<uint8_t> cut(e.data.begin(), e.data.begin() + static_cast<long>(keep));
      CrcSink out;
      int r = Decode(cut, e.unpackedSize, &out);
      EXPECT_TRUE(r == RAR_BAD_DATA || (r == RAR_SUCCESS && out.crc != e.crc32)) << r;
      EXPECT_LE(out.count, e.unpackedSize);
    }
  }
}

TEST(Rar29Damage, FlippedBitsInTablesEndCleanly) {
  for (const char* archive : {"test_read_format_rar_compress_normal.rar", "test_read_format_rar_compress_best.rar",
                              "test_read_format_rar_filter.rar"}) {
    const std::string path = test_support::FixturePath(archive);
    TAMBLO_REQUIRE_FIXTURE(path);
    auto entries = FixtureEntries(path);
    ASSERT_FALSE(entries.empty()) << archive;
    const PackedEntry& e = entries[0];
    int refused = 0;
    for (size_t bit = 0; bit < 8 * std::min<size_t>(e.data.size(), 48); ++bit) {
      std::vector<uint8_t> flipped = e.data;
      flipped[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
      CrcSink out;
      int r = Decode(flipped, e.unpackedSize, &out);
      ASSERT_TRUE(r == RAR_SUCCESS || r == RAR_BAD_DATA || r == RAR_NOT_SUPPORTED || r == RAR_NO_MEMORY)
          << archive << " bit " << bit << ": " << r;
      ASSERT_LE(out.count, e.unpackedSize);
      if (r == RAR_SUCCESS) {
        ASSERT_EQ(out.count, e.unpackedSize);
      }
      refused += r != RAR_SUCCESS || out.crc != e.crc32;
    }
    EXPECT_GT(refused, 0) << archive;
  }
}

// After a failure a solid continuation has nothing sound to build on.
TEST(Rar29Damage, NoSolidEntryAfterAFailure) {
  auto decoder = unrar::MakeRar29Decoder();
  HandStream bad;
  bad.Literals(5);
  CrcSink out;
  EXPECT_EQ(Decode(bad.Finish(), 6, &out, false, decoder.get()), RAR_BAD_DATA);  // ends one byte early
  EXPECT_EQ(lastReason, "stream ends before the entry's size");
  HandStream good;
  good.Literals(5);
  const std::vector<uint8_t> data = good.Finish();
  CrcSink again;
  EXPECT_EQ(Decode(data, 5, &again, true, decoder.get()), RAR_BAD_DATA);
  EXPECT_EQ(lastReason, "solid entry without a sound stream before it");
  CrcSink fresh;
  EXPECT_EQ(Decode(data, 5, &fresh, false, decoder.get()), RAR_SUCCESS);
}

}  // namespace
}  // namespace tamblo::test
