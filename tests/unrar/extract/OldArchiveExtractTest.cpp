// Archives of the RAR 1.5 and 2.0 methods through the module's entry points:
// every real one extracts byte-exact (each file against its stored CRC32),
// RAR 1.3/1.4 archives are refused at open with their own result, and the
// writer's RAR 2.0 archives (large, solid, split across volumes) come out
// whole from the module and from unar alike.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "ModuleRun.h"
#include "RarWriter.h"
#include "ScratchDir.h"

namespace unrar::test {
namespace {

uint32_t Crc(const std::string& bytes) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

struct OldArchive {
  const char* name;
  size_t files;
};

const OldArchive kExtractable[] = {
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
    {"mathiasbynens_small__rar4.rar", 1},  // one empty member of version 15
};

TEST(OldArchives, RealOnesExtractToTheirChecksums) {
  for (const OldArchive& archive : kExtractable) {
    const std::string path = test_support::OldFixturePath(archive.name);
    TAMBLO_REQUIRE_FIXTURE(path);
    SCOPED_TRACE(archive.name);
    ScratchDir out;
    const RunOutcome run = RunArchive(path, RAR_EXTRACT, out.Path());
    ASSERT_EQ(run.openResult, RAR_SUCCESS);
    EXPECT_EQ(run.endResult, RAR_END_OF_ARCHIVE);
    ASSERT_EQ(run.entries.size(), archive.files) << run.Describe();
    for (const EntryOutcome& e : run.entries) {
      EXPECT_EQ(e.result, RAR_SUCCESS) << e.name;
      const std::string bytes = ReadFile(out / e.name);
      EXPECT_EQ(bytes.size(), e.size) << e.name;
      EXPECT_EQ(Crc(bytes), e.crc) << e.name;
    }
  }
}

TEST(OldArchives, ThoseBeforeRar15AreRefusedAtOpen) {
  for (const char* name : {"shunnag_KaitoKit__Tests_Fixtures_rar13_normal.rar", "shunnag_KaitoKit__Tests_Fixtures_rar13_solid.rar",
                           "shunnag_KaitoKit__Tests_Fixtures_rar13_solid-main.rar", "shunnag_KaitoKit__Tests_Fixtures_rar13_encrypted.rar",
                           "shunnag_KaitoKit__Tests_Fixtures_rar13_solid-encrypted.rar", "shunnag_KaitoKit__Tests_Fixtures_rar13_comments.rar",
                           "shunnag_KaitoKit__Tests_Fixtures_rar13_split.rar", "shunnag_KaitoKit__Tests_Fixtures_rar13_split.r00",
                           "mathiasbynens_small__rar14.rar"}) {
    const std::string path = test_support::OldFixturePath(name);
    TAMBLO_REQUIRE_FIXTURE(path);
    for (unsigned mode : {RAR_OM_LIST, RAR_OM_EXTRACT}) {
      EXPECT_EQ(RunArchive(path, RAR_SKIP, "", mode).openResult, RAR_OLD_FORMAT) << name;
    }
  }
}

// Text with repeats near and far (beyond 64 KiB and 256 KiB, where lengths
// gain a byte), and a stretch of noise that does not compress.
std::string Content(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < size) {
    const unsigned pick = rng() % 8;
    if (s.size() > 600000 && pick == 0) {
      s += s.substr(s.size() - 300000 - rng() % 200000, 100 + rng() % 400);
    } else if (s.size() > 1000 && pick < 3) {
      s += s.substr(rng() % (s.size() - 500), 3 + rng() % 300);
    } else if (pick == 3) {
      for (int i = 0; i < 64; ++i) s += static_cast<char>(rng());
    } else {
      s += "entry " + std::to_string(seed) + " line " + std::to_string(rng() % 100000) + "\n";
    }
  }
  s.resize(size);
  return s;
}

struct WriterCase {
  const char* label;
  bool solid;
  uint64_t volumeSize;
};

TEST(OldArchives, WriterMadeRar20ArchivesRoundTripThroughTheModuleAndUnar) {
#ifdef _WIN32
  const bool haveUnar = false;  // not run under Wine; the Linux build compares with it
#else
  const bool haveUnar = std::system("command -v unar >/dev/null 2>&1") == 0;
  if (!haveUnar) std::printf("unar not installed: only the module reads the archives back\n");
#endif
  // The empty entry comes last: unar 1.10 fails the entry after an empty one
  // in a solid run (it looks for the empty one's data).
  const std::vector<rarwriter::Entry> entries = {
      rarwriter::Entry::File("large.bin", Content(3 << 20, 1)), rarwriter::Entry::File("small.txt", Content(5000, 2)),
      rarwriter::Entry::File("again.bin", Content(1 << 20, 1)), rarwriter::Entry::File("empty.txt", "")};
  for (const WriterCase& c : {WriterCase{"plain", false, 0}, WriterCase{"solid", true, 0},
                              WriterCase{"solid_volumes", true, 300 * 1024}}) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    rarwriter::ArchiveOptions options;
    options.format = rarwriter::Format::Rar4;
    options.compress = true;
    options.rar4Method = 20;
    options.solid = c.solid;
    options.volumeSize = c.volumeSize;
    options.naming = rarwriter::VolumeNaming::Old;
    rarwriter::RarWriter writer;
    ASSERT_TRUE(writer.Open(dir / "w.rar", options)) << writer.Error();
    for (const auto& e : entries) ASSERT_TRUE(writer.Add(e)) << writer.Error();
    ASSERT_TRUE(writer.Close()) << writer.Error();
    if (c.volumeSize != 0) {
      EXPECT_GT(writer.VolumePaths().size(), 2u);
    }

    const RunOutcome run = RunArchive(writer.VolumePaths().front(), RAR_EXTRACT, dir / "module");
    ASSERT_EQ(run.entries.size(), entries.size()) << run.Describe();
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(run.entries[i].result, RAR_SUCCESS) << entries[i].name;
      EXPECT_EQ(ReadFile(dir / ("module/" + entries[i].name)), entries[i].data) << entries[i].name;
    }
    if (!haveUnar) continue;
    const std::string cmd = "unar -q -f -D -o '" + (dir / "unar") + "' '" + writer.VolumePaths().front() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (const auto& e : entries) EXPECT_EQ(ReadFile(dir / ("unar/" + e.name)), e.data) << e.name;
  }
}

// RAR 1.5 archives flag every entry after the first header as solid, so a
// folder or stored file first leaves the first compressed entry flagged with
// nothing before it: its stream starts there.
TEST(OldArchives, FirstCompressedEntryFlaggedSolidStartsTheStream) {
  ScratchDir dir;
  rarwriter::ArchiveOptions options;
  options.format = rarwriter::Format::Rar4;
  options.compress = true;
  options.rar4Method = 20;
  options.solid = true;
  rarwriter::Entry first = rarwriter::Entry::File("d/a.txt", Content(20000, 3));
  first.solid = true;
  const std::vector<rarwriter::Entry> entries = {rarwriter::Entry::Directory("d"), first,
                                                 rarwriter::Entry::File("d/b.txt", Content(20000, 3))};
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "s.rar", options, entries));
  const RunOutcome run = RunArchive(dir / "s.rar", RAR_EXTRACT, dir / "out");
  ASSERT_EQ(run.entries.size(), 3u) << run.Describe();
  EXPECT_EQ(run.Failures(), 0) << run.Describe();
  EXPECT_NE(run.entries[1].flags & RAR_ENTRY_SOLID, 0u);
  EXPECT_EQ(ReadFile(dir / "out/d/a.txt"), entries[1].data);
  EXPECT_EQ(ReadFile(dir / "out/d/b.txt"), entries[2].data);
}

}  // namespace
}  // namespace unrar::test
