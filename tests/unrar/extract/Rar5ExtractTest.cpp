// RAR 5.0 compressed data through the entry points: the hand-collected real
// archives (filters, solid runs, stored members inside a solid run, a large
// dictionary) extract to the tree bsdtar writes, and a solid archive's
// entries can be skipped, tested and extracted in any mix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "ModuleRun.h"
#include "RarWriter.h"
#include "ScratchDir.h"
#include "RarLibrary.h"

namespace unrar {
namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class Rar5MoreFixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(Rar5MoreFixtures, ExtractLikeBsdtar) {
  const std::string path = test_support::MoreFixturePath(GetParam());
  TAMBLO_REQUIRE_FIXTURE(path);
  test::ScratchDir scratch;
  const test::RunOutcome run = test::RunArchive(path, RAR_EXTRACT, scratch / "dest");
  ASSERT_EQ(run.openResult, RAR_SUCCESS);
  ASSERT_FALSE(run.entries.empty());
  EXPECT_EQ(run.Failures(), 0) << run.Describe();
#ifdef _WIN32
  GTEST_SKIP() << "bsdtar is not run under Wine; the Linux build compares the trees";
#endif
  if (std::system("command -v bsdtar >/dev/null 2>&1") != 0) GTEST_SKIP() << "bsdtar not installed";
  const std::string reference = scratch / "bsdtar";
  ASSERT_EQ(std::system(("mkdir -p " + Quote(reference) + " && timeout 60 bsdtar -xf " + Quote(path) + " -C " +
                         Quote(reference) + " 2>/dev/null")
                            .c_str()),
            0);
  EXPECT_EQ(test::Snapshot(scratch / "dest", false), test::Snapshot(reference, false));
}

INSTANTIATE_TEST_SUITE_P(Rar5, Rar5MoreFixtures,
                         ::testing::Values("doom-fish_rar-stream__alpine_rar5.rar",  // E8, E8E9, DELTA; 8 MiB
                                           "leafo_dmc_unrar__solid-filter.rar",      // DELTA in a solid run
                                           "leafo_dmc_unrar__solid-long.rar",
                                           "leafo_dmc_unrar__solid-mixed.rar",       // stored members in the run
                                           "leafo_dmc_unrar__x86filter.rar",
                                           "gotson_komga__rar5-solid.rar"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// 512,000,000 zero bytes from a 32 MiB dictionary: tested, not written.
TEST(Rar5Extract, ALargeDictionaryEntryTestsRight) {
  const std::string path = test_support::MoreFixturePath("target_strelka__test_big.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  const test::RunOutcome run = test::RunArchive(path, RAR_TEST, "");
  ASSERT_EQ(run.entries.size(), 1u) << run.Describe();
  EXPECT_EQ(run.entries[0].result, RAR_SUCCESS) << run.Describe();
}

// Skipping inside a solid run still decodes, so any later entry comes out
// right whatever was done with the ones before it.
TEST(Rar5Extract, SolidEntriesSkippedTestedAndExtractedInAnyMix) {
  test::ScratchDir scratch;
  std::mt19937 random(8);
  std::vector<std::string> contents;
  std::string base;
  while (base.size() < 300000) base += "entry " + std::to_string(random() % 900) + (random() % 5 ? " " : "\n");
  for (int i = 0; i < 6; ++i) contents.push_back(base.substr(static_cast<size_t>(i) * 1000) + std::to_string(i));
  rarwriter::ArchiveOptions options;
  options.compress = true;
  options.solid = true;
  std::vector<rarwriter::Entry> entries;
  for (size_t i = 0; i < contents.size(); ++i) entries.push_back(rarwriter::Entry::File("f" + std::to_string(i), contents[i]));
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(scratch / "s.rar", options, entries, &error)) << error;

  const std::vector<int> operations = {RAR_SKIP, RAR_EXTRACT, RAR_SKIP, RAR_TEST, RAR_SKIP, RAR_EXTRACT};
  RAROpenArchiveDataEx open{};
  const std::string archive = scratch / "s.rar";
  open.ArcName = archive.c_str();
  open.OpenMode = RAR_OM_EXTRACT;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  ASSERT_NE(handle, nullptr);
  const std::string dest = scratch / "dest";
  for (size_t i = 0; i < operations.size(); ++i) {
    RARHeaderDataEx header{};
    ASSERT_EQ(RARReadHeaderEx(handle, &header), RAR_SUCCESS);
    EXPECT_EQ(header.Method, 3u);
    EXPECT_EQ((header.Flags & RAR_ENTRY_SOLID) != 0, i > 0);
    EXPECT_EQ(RARProcessFile(handle, operations[i], dest.c_str(), nullptr), RAR_SUCCESS) << header.FileName;
  }
  RARCloseArchive(handle);
  EXPECT_EQ(test::ReadFile(dest + "/f1"), contents[1]);
  EXPECT_EQ(test::ReadFile(dest + "/f5"), contents[5]);
  EXPECT_EQ(test::Snapshot(dest, false).size(), 2u);
}

}  // namespace
}  // namespace unrar
