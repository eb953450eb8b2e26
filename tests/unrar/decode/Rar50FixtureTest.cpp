// Every compressed RAR 5.0 entry of the real archives decodes to its stored
// CRC32 or BLAKE2sp (filters, window boundaries, solid runs and volume sets
// included); the damaged ones fail with a result code, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "DecodeHarness.h"
#include "Fixtures.h"
#include "Rar4PackedData.h"
#include "Rar5PackedData.h"
#include "RarLibrary.h"
#include "decode/Decoder.h"
#include "headers/EntryHeader.h"
#include "verify/DataVerifier.h"

namespace tamblo::test {
namespace {

namespace fs = std::filesystem;

// Damaged on purpose (fuzzer finds and crafted cases): decoding may fail,
// but only with a result code.
const std::set<std::string> kDamaged = {
    "test_read_format_rar5_bad_tables.rar",                 // over-subscribed code
    "test_read_format_rar5_bytes_remaining_underflow.rar",
    "test_read_format_rar5_loop_bug.rar",                   // crafted: an invalid filter
    "leafo_dmc_unrar__fuzz_extract_mem_73a7f1b48a_bspeek.rar",
    "leafo_dmc_unrar__fuzz_extract_mem_a30f3c5c86_filteroffset.rar",
    "leafo_dmc_unrar__fuzz_extract_mem_bbd9d9a307_x86filter.rar",
};

// Passes decoded bytes to a DataVerifier instead of keeping them, so large entries need no buffer.
// Put reports success even when the verifier refuses the data: the decoder runs on to its own
// result, and the refusal shows up in Matches.
class VerifyingSink final : public unrar::UnpackSink {
public:
  explicit VerifyingSink(const unrar::EntryHeader& header) : verifier_(unrar::ChecksOf(header)) {}
  int Put(const uint8_t* data, std::size_t size) override {
    // The |= makes one refusal stick for the rest of the entry, and Add is still called for each
    // later piece.
    overflow_ |= !verifier_.Add(data, size);
    return RAR_SUCCESS;
  }
  bool Matches() const { return !overflow_ && verifier_.Matches(); }
  uint64_t Count() const { return verifier_.Count(); }

private:
  unrar::DataVerifier verifier_;
  bool overflow_ = false;
};

// Carries over just the size and the checksums, with the flags that say which of them the archive
// stores. The other header fields keep their defaults.
unrar::EntryHeader HeaderOf(const Packed5Entry& e) {
  unrar::EntryHeader h;
  h.unpackedSize = e.unpackedSize;
  h.hasCrc32 = e.hasCrc;
  h.hasBlake2sp = e.hasBlake;
  h.crc32 = e.crc32;
  h.blake2sp = e.blake2sp;
  return h;
}

// Decodes the compressed entries of one archive or volume set and counts good and bad ones. With
// expectGood each entry must succeed and match; without it an entry may fail, but only in one of
// the ways accepted below. The result of the header walk is not checked, because damaged headers
// still yield the entries read before the damage.
Outcome DecodeArchive(const std::string& path, bool expectGood) {
  Outcome outcome;
  std::vector<Packed5Entry> entries;
  ReadPacked5Entries(VolumeSet(path), &entries);
  // Shared by all entries, since a solid one needs the history of those decoded before it.
  auto decoder = unrar::MakeRar50Decoder();
  for (const Packed5Entry& e : entries) {
    // These have no plain compressed stream to decode. They count as neither decoded nor failed.
    if (e.directory || e.redirected || e.method == 0 || e.encrypted) continue;
    SCOPED_TRACE(e.name);
    unrar::DecodeParams params;
    params.format = 5;
    params.unpVersion = e.version;
    params.windowSize = e.windowSize;
    params.unpackedSize = e.unpackedSize;
    params.solid = e.solid;
    MemorySource in(e.data, 5000);
    VerifyingSink out(HeaderOf(e));
    const int r = decoder->DecodeEntry(in, out, params);
    const bool good = r == RAR_SUCCESS && out.Matches();
    if (std::getenv("TAMBLO_DECODE_TRACE")) printf("  %-40s r=%d count=%llu/%llu match=%d\n", e.name.c_str(), r, (unsigned long long)out.Count(), (unsigned long long)e.unpackedSize, out.Matches());
    if (good) {
      ++outcome.decoded;
    } else {
      ++outcome.failed;
    }
    if (!good) {
      // RAR_SUCCESS is allowed for a bad entry too: the stream may decode to its end and be caught
      // by the checksum alone.
      EXPECT_TRUE(r == RAR_SUCCESS || r == RAR_BAD_DATA || r == RAR_NOT_SUPPORTED || r == RAR_NO_MEMORY) << r;
    }
    if (expectGood) {
      EXPECT_EQ(r, RAR_SUCCESS) << path;
      EXPECT_TRUE(out.Matches()) << path << ": " << out.Count() << " of " << e.unpackedSize << " bytes";
    }
  }
  return outcome;
}

class Rar50Fixtures : public testing::TestWithParam<FixtureFolder> {};

// Runs once per fixture folder and skips when the folder is absent. Known damaged archives are
// decoded with the rest, but without the demand that they succeed.
TEST_P(Rar50Fixtures, EveryCompressedEntryDecodesToItsChecksum) {
  const std::string& dir = GetParam().dir();
  if (!fs::is_directory(dir)) {
    GTEST_SKIP() << "no fixtures in " << dir;
  }
  int decoded = 0;
  for (const std::string& name : FirstVolumesIn(dir)) {
    SCOPED_TRACE(name);
    if (std::getenv("TAMBLO_DECODE_TRACE")) printf("%s\n", name.c_str());
    const Outcome o = DecodeArchive(dir + "/" + name, kDamaged.count(name) == 0);
    if (std::getenv("TAMBLO_DECODE_TRACE")) printf("  ok %d failed %d\n", o.decoded, o.failed);
    decoded += o.decoded;
    // A damaged archive must show at least one failure, but only if it gave entries to decode.
    // When its headers yield none, there is nothing to hold against it.
    if (kDamaged.count(name) && o.decoded + o.failed > 0) {
      EXPECT_GT(o.failed, 0) << "a damaged archive decoded";
    }
  }
  // A minimum keeps the test from passing when the folder is nearly empty or the reader finds no
  // entries.
  EXPECT_GE(decoded, GetParam().atLeast);
}

// The label becomes the suffix of the test's name, so labels must be unique and made of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(RealArchives, Rar50Fixtures,
                         testing::Values(FixtureFolder{"libarchive", test_support::FixtureDir, 30},
                                         FixtureFolder{"collected", test_support::MoreFixtureDir, 20}),
                         [](const testing::TestParamInfo<FixtureFolder>& info) { return info.param.label; });

}  // namespace
}  // namespace tamblo::test
