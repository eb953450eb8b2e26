// Every compressed RAR 2.9 entry of the real archives decodes to its stored
// CRC32, solid runs and volume sets included; the damaged ones fail cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "DecodeHarness.h"
#include "Fixtures.h"
#include "Rar4PackedData.h"
#include "RarLibrary.h"
#include "decode/Decoder.h"

namespace tamblo::test {
namespace {

namespace fs = std::filesystem;

// Archives whose data is damaged on purpose (fuzzer finds and crafted
// cases): decoding may fail, but only with a result code.
const std::set<std::string> kDamaged = {
    "test_read_format_rar_invalid1.rar",
    "test_read_format_rar_overflow.rar",
    "test_read_format_rar_ppmd_use_after_free.rar",
    "test_read_format_rar_ppmd_use_after_free2.rar",
    "test_read_format_rar_unbound_staticdata.rar",  // global data larger than the filter memory
};

// One decoder serves the whole archive, in entry order, because a solid entry builds on what the
// entries before it left in the decoder. An archive that cannot be read gives an untouched outcome
// and no failure here.
Outcome DecodeArchive(const std::string& path, bool expectGood) {
  Outcome outcome;
  std::vector<PackedEntry> entries;
  if (!ReadPackedEntries(VolumeSet(path), &entries)) return outcome;
  auto decoder = unrar::MakeRar29Decoder();
  bool runBroken = false;
  for (const PackedEntry& e : entries) {
    if (e.directory || e.method == 0x30) continue;
    if (e.unpVersion != 29 && e.unpVersion != 36) continue;
    // An encrypted entry is never fed to the decoder, so the solid entries after it have nothing
    // to continue from. They are passed over, counting neither as decoded nor as failed, until a
    // non-solid entry starts afresh: of encrypted, solid, non-solid, only the third is decoded.
    if (e.encrypted || (e.solid && runBroken)) {
      runBroken = true;
      continue;
    }
    const unrar::DecodeParams params = DecodeParamsOf(e);
    MemorySource in(e.data, 5000);
    CrcSink out;
    int r = decoder->DecodeEntry(in, out, params);
    // Success alone is not enough: damaged data can still decode to the full size with wrong
    // bytes, which only the CRC shows.
    bool good = r == RAR_SUCCESS && out.count == e.unpackedSize && out.crc == e.crc32;
    if (good) {
      ++outcome.decoded;
      runBroken = false;
    } else {
      ++outcome.failed;
      runBroken = true;
      // Holds for damaged archives too; RAR_SUCCESS is allowed here for output whose size or
      // checksum is wrong.
      EXPECT_TRUE(r == RAR_SUCCESS || r == RAR_BAD_DATA || r == RAR_NOT_SUPPORTED || r == RAR_NO_MEMORY) << r;
    }
    if (expectGood) {
      EXPECT_EQ(r, RAR_SUCCESS) << path << ": " << e.name;
      EXPECT_EQ(out.count, e.unpackedSize) << path << ": " << e.name;
      EXPECT_EQ(out.crc, e.crc32) << path << ": " << e.name;
    }
  }
  return outcome;
}

class Rar29Fixtures : public testing::TestWithParam<FixtureFolder> {};

TEST_P(Rar29Fixtures, EveryCompressedEntryDecodesToItsChecksum) {
  const std::string& dir = GetParam().dir();
  if (!fs::is_directory(dir)) {
    GTEST_SKIP() << "no fixtures in " << dir;
  }
  int decoded = 0;
  for (const std::string& name : FirstVolumesIn(dir)) {
    SCOPED_TRACE(name);
    Outcome o = DecodeArchive(dir + "/" + name, kDamaged.count(name) == 0);
    if (getenv("TAMBLO_DECODE_TRACE")) printf("%-70s ok %d failed %d\n", name.c_str(), o.decoded, o.failed);
    decoded += o.decoded;
    // Stricter than expecting some failure: even one entry matching its checksum fails the test.
    if (kDamaged.count(name)) {
      EXPECT_EQ(o.decoded, 0) << "a damaged archive decoded";
    }
  }
  // Skipped entries and unreadable archives raise no error themselves, so this minimum per folder
  // catches a run that decoded too little.
  EXPECT_GE(decoded, GetParam().atLeast);
}

// The label becomes part of the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RealArchives, Rar29Fixtures,
                         testing::Values(FixtureFolder{"libarchive", test_support::FixtureDir, 17},
                                         FixtureFolder{"collected", test_support::MoreFixtureDir, 30}),
                         [](const testing::TestParamInfo<FixtureFolder>& info) { return info.param.label; });

}  // namespace
}  // namespace tamblo::test
