// The RAR 5.0 decoder on damaged streams and impossible parameters: every
// case ends, promptly, with a result code (or with output the checksum
// rejects), never with a crash or a read outside its input.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "DecodeHarness.h"
#include "Rar5PackedData.h"
#include "RarLibrary.h"
#include "decode/Decoder.h"
#include "Fixtures.h"
#include "Rar5Compressor.h"
#include "RarWriter.h"
#include "TempDir.h"

namespace tamblo::test {
namespace {

// A compressed entry of a real archive with filters: the x86 binary of the
// first volume set entry.
bool LoadEntry(const std::string& archive, Packed5Entry* entry) {
  std::vector<Packed5Entry> entries;
  if (!ReadPacked5Entries({archive}, &entries)) return false;
  for (const auto& e : entries) {
    if (e.method != 0 && !e.directory && !e.encrypted && !e.solid) {
      *entry = e;
      return true;
    }
  }
  return false;
}

unrar::DecodeParams ParamsOf(const Packed5Entry& e) {
  unrar::DecodeParams params;
  params.format = 5;
  params.windowSize = e.windowSize;
  params.unpackedSize = e.unpackedSize;
  return params;
}

TEST(Rar50Decoder, DamagedStreamsFailCleanly) {
  const std::string path = test_support::MoreFixturePath("leafo_dmc_unrar__x86filter.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  Packed5Entry entry;
  ASSERT_TRUE(LoadEntry(path, &entry));
  const size_t size = entry.data.size();
  struct Damage {
    const char* what;
    size_t keep;        // bytes of packed data left
    size_t flipAt;      // byte xor-ed with 0x5A (SIZE_MAX: none)
    bool mustFail;      // RAR_BAD_DATA for certain; otherwise the checksum may be what catches it
    const char* reason;  // where it must fail
  };
  const std::vector<Damage> cases = {
      {"empty", 0, SIZE_MAX, true, "packed data ends before a block header"},
      {"header only", 3, SIZE_MAX, true, "packed data ends inside a block header"},
      {"half the data", size / 2, SIZE_MAX, true, "packed data ends inside a block"},
      {"all but a byte", size - 1, SIZE_MAX, true, "packed data ends inside a block"},
      {"block header check", size, 1, true, "block header fails its check byte"},
      {"block flags", size, 0, true, "block header fails its check byte"},
      {"inside the tables", size, 8, false, nullptr},
      {"inside the symbols", size, size / 3, false, nullptr},
      {"near the end", size, size - 2, false, nullptr},
  };
  for (const Damage& d : cases) {
    std::vector<uint8_t> data(entry.data.begin(), entry.data.begin() + long(d.keep));
    if (d.flipAt != SIZE_MAX) data[d.flipAt] ^= 0x5A;
    auto decoder = unrar::MakeRar50Decoder();
    MemorySource in(data, 700);
    CrcSink out;
    const int r = decoder->DecodeEntry(in, out, ParamsOf(entry));
    if (d.mustFail) {
      EXPECT_EQ(r, RAR_BAD_DATA) << d.what;
      EXPECT_STREQ(decoder->FailureReason(), d.reason) << d.what;
    } else {
      EXPECT_TRUE(r == RAR_BAD_DATA || (r == RAR_SUCCESS && out.crc != entry.crc32)) << d.what << ": " << r;
    }
    EXPECT_LE(out.count, entry.unpackedSize) << d.what;
  }
}

TEST(Rar50Decoder, RefusesWhatItCannotOrMustNotDecode) {
  std::vector<uint8_t> nothing;
  struct Case {
    const char* what;
    unrar::DecodeParams params;
    int expected;
    const char* reason;  // nullptr: the stream is not what failed
  };
  unrar::DecodeParams base;
  base.format = 5;
  base.windowSize = 1 << 17;
  base.unpackedSize = 10;
  auto with = [&base](auto change) {
    unrar::DecodeParams p = base;
    change(p);
    return p;
  };
  const std::vector<Case> cases = {
      {"a dictionary beyond this machine", with([](auto& p) { p.windowSize = uint64_t{1} << 50; }), RAR_NO_MEMORY,
       nullptr},
      {"a solid entry with nothing before it", with([](auto& p) { p.solid = true; }), RAR_BAD_DATA,
       "solid entry without a sound stream before it"},
      {"an unknown algorithm version", with([](auto& p) { p.unpVersion = 1; }), RAR_NOT_SUPPORTED,
       "compression version unknown"},
      {"no packed data", base, RAR_BAD_DATA, "packed data ends before a block header"},
  };
  for (const Case& c : cases) {
    auto decoder = unrar::MakeRar50Decoder();
    MemorySource in(nothing);
    CrcSink out;
    EXPECT_EQ(decoder->DecodeEntry(in, out, c.params), c.expected) << c.what;
    EXPECT_STREQ(decoder->FailureReason(), c.reason) << c.what;
    EXPECT_EQ(out.count, 0u) << c.what;
  }
}

TEST(Rar50Decoder, ASolidEntryAfterAFailureIsRefused) {
  const std::string path = test_support::MoreFixturePath("leafo_dmc_unrar__solid-long.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  std::vector<Packed5Entry> entries;
  ASSERT_TRUE(ReadPacked5Entries({path}, &entries));
  ASSERT_GE(entries.size(), 3u);
  ASSERT_TRUE(entries[1].solid);
  auto decoder = unrar::MakeRar50Decoder();
  std::vector<uint8_t> cut(entries[0].data.begin(), entries[0].data.begin() + long(entries[0].data.size() / 2));
  MemorySource first(cut);
  CrcSink out;
  EXPECT_EQ(decoder->DecodeEntry(first, out, ParamsOf(entries[0])), RAR_BAD_DATA);
  unrar::DecodeParams second = ParamsOf(entries[1]);
  second.solid = true;
  MemorySource next(entries[1].data);
  EXPECT_EQ(decoder->DecodeEntry(next, out, second), RAR_BAD_DATA);
}

// Filtered blocks that straddle the ring's end: real entries with DELTA,
// E8/E8E9 and ARM filters decoded as the continuation of a writer-made entry
// that left the write position just short of the end. Their streams never
// look back past their own start, so only the positions differ.
TEST(Rar50Decoder, FiltersAcrossTheRingEnd) {
  struct Case {
    bool more;
    const char* archive;
    size_t entry;
  };
  const std::vector<Case> cases = {
      {true, "leafo_dmc_unrar__x86filter.rar", 0},          // DELTA
      {false, "test_read_format_rar5_arm.rar", 0},          // ARM and DELTA
      {true, "doom-fish_rar-stream__alpine_rar5.rar", 0},   // E8, E8E9 and DELTA, 8 MiB
  };
  int ran = 0;
  for (const Case& c : cases) {
    const std::string path = c.more ? test_support::MoreFixturePath(c.archive) : test_support::FixturePath(c.archive);
    if (!test_support::MissingFixture(path).empty()) continue;
    std::vector<Packed5Entry> entries;
    ASSERT_TRUE(ReadPacked5Entries({path}, &entries));
    ASSERT_GT(entries.size(), c.entry);
    const Packed5Entry& filtered = entries[c.entry];
    for (size_t shortOfEnd = 1; shortOfEnd < 90000; shortOfEnd += 7919) {
      SCOPED_TRACE(std::string(c.archive) + ", " + std::to_string(shortOfEnd) + " bytes before the end");
      const uint64_t ring = std::max<uint64_t>(filtered.windowSize, uint64_t{1} << 20);
      // Cheap to compress: noise, then that noise over and over.
      std::string lead(static_cast<size_t>(ring) - shortOfEnd, '\0');
      std::mt19937 random(static_cast<unsigned>(shortOfEnd));
      for (size_t i = 0; i < lead.size(); ++i) lead[i] = i < 3000 ? static_cast<char>(random()) : lead[i - 3000];
      rarwriter::Rar5Compressor compressor;
      const std::string packed = compressor.Compress(lead, false);
      const std::vector<uint8_t> leadData(packed.begin(), packed.end());
      auto decoder = unrar::MakeRar50Decoder();
      unrar::DecodeParams first;
      first.format = 5;
      first.windowSize = ring;
      first.unpackedSize = lead.size();
      MemorySource leadIn(leadData);
      CrcSink leadOut;
      ASSERT_EQ(decoder->DecodeEntry(leadIn, leadOut, first), RAR_SUCCESS);
      unrar::DecodeParams second = ParamsOf(filtered);
      second.solid = true;
      MemorySource in(filtered.data, 3000);
      CrcSink out;
      ASSERT_EQ(decoder->DecodeEntry(in, out, second), RAR_SUCCESS);
      EXPECT_EQ(out.count, filtered.unpackedSize);
      EXPECT_EQ(out.crc, filtered.crc32);
    }
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "none of the filter archives is here";
}

// A solid entry may declare a dictionary no larger than the stream's ring;
// a larger one would need history the ring never held.
TEST(Rar50Decoder, ASolidEntryMayNotOutgrowTheRing) {
  const std::string path = test_support::MoreFixturePath("leafo_dmc_unrar__solid-long.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  std::vector<Packed5Entry> entries;
  ASSERT_TRUE(ReadPacked5Entries({path}, &entries));
  ASSERT_GE(entries.size(), 3u);
  for (const bool larger : {false, true}) {
    auto decoder = unrar::MakeRar50Decoder();
    MemorySource first(entries[0].data);
    CrcSink out;
    ASSERT_EQ(decoder->DecodeEntry(first, out, ParamsOf(entries[0])), RAR_SUCCESS);
    unrar::DecodeParams second = ParamsOf(entries[1]);
    second.solid = true;
    second.windowSize = larger ? entries[0].windowSize * 2 : entries[0].windowSize / 2;
    MemorySource next(entries[1].data);
    CrcSink nextOut;
    EXPECT_EQ(decoder->DecodeEntry(next, nextOut, second), larger ? RAR_BAD_DATA : RAR_SUCCESS);
    if (!larger) {
      EXPECT_EQ(nextOut.crc, entries[1].crc32);
    }
  }
}

// The writer's compressed archives (no filters, every block with tables,
// repeated distances, matches across the ring end and across solid entries)
// decode to what went in.
TEST(Rar50Decoder, WriterArchivesRoundTrip) {
  std::mt19937 random(4);
  std::string text;
  while (text.size() < (9u << 20)) text += std::to_string(random() % 5000) + (random() % 9 ? " " : "\n");
  std::string noise(300000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::vector<std::pair<std::string, std::string>> files = {
      {"text", text}, {"noise", noise}, {"run", std::string(100000, 'z')}, {"one", "q"}, {"text-again", text.substr(0, 3 << 20)}};
  for (bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "not solid");
    test_support::TempDir dir;
    rarwriter::ArchiveOptions options;
    options.compress = true;
    options.solid = solid;
    std::vector<rarwriter::Entry> entries;
    for (const auto& [name, data] : files) entries.push_back(rarwriter::Entry::File(name, data));
    std::string error;
    ASSERT_TRUE(rarwriter::WriteArchive(dir / "w.rar", options, entries, &error)) << error;
    std::vector<Packed5Entry> packed;
    ASSERT_TRUE(ReadPacked5Entries({dir / "w.rar"}, &packed));
    ASSERT_EQ(packed.size(), files.size());
    auto decoder = unrar::MakeRar50Decoder();
    for (size_t i = 0; i < files.size(); ++i) {
      ASSERT_NE(packed[i].method, 0u);
      ASSERT_EQ(packed[i].solid, solid && i > 0);
      unrar::DecodeParams params = ParamsOf(packed[i]);
      params.solid = packed[i].solid;
      MemorySource in(packed[i].data, 100000);
      CrcSink out(true);
      ASSERT_EQ(decoder->DecodeEntry(in, out, params), RAR_SUCCESS) << files[i].first;
      EXPECT_TRUE(std::string(out.bytes.begin(), out.bytes.end()) == files[i].second) << files[i].first;
    }
  }
}

}  // namespace
}  // namespace tamblo::test
