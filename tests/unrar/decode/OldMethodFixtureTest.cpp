// Every entry of the real RAR 1.5 and 2.0 archives decodes to its stored
// CRC32: LZ, multimedia blocks with four channels, switches between them,
// solid runs and a run across volumes. For the multimedia archive, where the
// other reference tool fails, the stored CRC is the judge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DecodeHarness.h"
#include "Fixtures.h"
#include "Rar4PackedData.h"
#include "RarLibrary.h"
#include "decode/Decoder.h"

namespace tamblo::test {
namespace {

struct OldArchive {
  const char* name;
  int entries;  // files with data, all of which must decode
};

const OldArchive kArchives[] = {
    {"zenbaku_koni_archive__koni_rar_test_fixtures_rar_static_rar2_audio.rar", 1},
    {"zenbaku_koni_archive__koni_rar_test_fixtures_rar_static_rar2_lz.rar", 1},
    {"zenbaku_koni_archive__koni_rar_test_fixtures_rar_static_rar2_lz_repeat.rar", 1},
    {"zenbaku_koni_archive__koni_rar_test_fixtures_rar_static_rar2_solid.rar", 2},
    {"shunnag_KaitoKit__Tests_Fixtures_rar20_audio.rar", 1},
    {"shunnag_KaitoKit__Tests_Fixtures_rar20_autorej.rar", 1},
    {"shunnag_KaitoKit__Tests_Fixtures_rar20_solid.rar", 2},
    {"shunnag_KaitoKit__Tests_Fixtures_rar15_normal.rar", 2},
    {"shunnag_KaitoKit__Tests_Fixtures_rar15_solid.rar", 2},
    {"shunnag_KaitoKit__Tests_Fixtures_rar15_solid-split.rar", 2},
};

class OldMethodFixtures : public testing::TestWithParam<OldArchive> {};

TEST_P(OldMethodFixtures, EveryEntryDecodesToItsChecksum) {
  const std::string path = test_support::OldFixturePath(GetParam().name);
  TAMBLO_REQUIRE_FIXTURE(path);
  std::vector<PackedEntry> entries;
  ASSERT_TRUE(ReadPackedEntries(VolumeSet(path), &entries));
  auto rar15 = unrar::MakeRar15Decoder();
  auto rar20 = unrar::MakeRar20Decoder();
  int decoded = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PackedEntry& e = entries[i];
    SCOPED_TRACE(e.name);
    ASSERT_FALSE(e.encrypted);
    ASSERT_NE(e.method, 0x30u) << "no stored entries in these archives";
    const unrar::DecodeParams params = DecodeParamsOf(e);
    MemorySource in(e.data, 7);
    CrcSink out;
    unrar::Decoder& decoder = e.unpVersion < 20 ? *rar15 : *rar20;
    EXPECT_EQ(decoder.DecodeEntry(in, out, params), RAR_SUCCESS);
    EXPECT_EQ(out.count, e.unpackedSize);
    EXPECT_EQ(out.crc, e.crc32);
    decoded += out.crc == e.crc32 && out.count == e.unpackedSize;
  }
  EXPECT_EQ(decoded, GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(RealArchives, OldMethodFixtures, testing::ValuesIn(kArchives),
                         [](const testing::TestParamInfo<OldArchive>& info) {
                           std::string name = info.param.name;
                           name = name.substr(name.rfind("__") + 2);
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace tamblo::test
