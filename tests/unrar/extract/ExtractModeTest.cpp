// The extract mode's operations and the properties that hold for any archive:
// test writes nothing, skip never fails, the host's locale is left alone,
// a second run into one folder replaces files whole, big entries stream.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "ModuleRun.h"
#include "RarWriter.h"
#include "ScratchDir.h"
#include "archive/RarLibrary.h"

namespace unrar {
namespace {

using rarwriter::Entry;

using test_support::FixturePath;

std::vector<int> Results(const test::RunOutcome& run) {
  std::vector<int> out;
  for (const auto& e : run.entries) out.push_back(e.result);
  return out;
}

// Good, bad CRC, encrypted, good: one of each outcome.
std::string MixedArchive(const test::ScratchDir& scratch, rarwriter::Format format) {
  Entry bad = Entry::File("bad.txt", "damaged");
  bad.forced.badDataCrc = true;
  Entry locked = Entry::File("locked.txt", "secret");
  locked.encrypted = true;
  rarwriter::ArchiveOptions options;
  options.format = format;
  const std::string path = scratch / "mixed.rar";
  std::string error;
  EXPECT_TRUE(rarwriter::WriteArchive(path, options,
                                      {Entry::File("a.txt", "a"), bad, locked, Entry::File("dir/b.txt", "b")},
                                      &error))
      << error;
  return path;
}

TEST(ExtractMode, TestChecksLikeExtractButWritesNothing) {
  for (auto format : {rarwriter::Format::Rar4, rarwriter::Format::Rar5}) {
    test::ScratchDir scratch;
    const std::string archive = MixedArchive(scratch, format);
    const auto tested = test::RunArchive(archive, RAR_TEST, scratch / "dest");
    EXPECT_EQ(Results(tested), (std::vector<int>{RAR_SUCCESS, RAR_BAD_DATA, RAR_MISSING_PASSWORD, RAR_SUCCESS}));
    struct stat st {};
    EXPECT_NE(stat((scratch / "dest").c_str(), &st), 0);
    const auto extracted = test::RunArchive(archive, RAR_EXTRACT, scratch / "dest");
    EXPECT_EQ(Results(extracted), Results(tested));
  }
}

TEST(ExtractMode, SkipNeverFails) {
  test::ScratchDir scratch;
  const auto skipped = test::RunArchive(MixedArchive(scratch, rarwriter::Format::Rar5), RAR_SKIP, scratch / "dest");
  EXPECT_EQ(Results(skipped), (std::vector<int>{0, 0, 0, 0}));
  const std::string solid = FixturePath("test_read_format_rar5_solid.rar");
  TAMBLO_REQUIRE_FIXTURE(solid);
  EXPECT_EQ(test::RunArchive(solid, RAR_SKIP, "").Failures(), 0);
}

TEST(ExtractMode, SkippingInASolidArchiveStillExtractsLaterEntries) {
  test::ScratchDir scratch;
  RAROpenArchiveDataEx open{};
  const std::string archive = FixturePath("test_read_format_rar5_solid.rar");
  TAMBLO_REQUIRE_FIXTURE(archive);
  open.ArcName = archive.c_str();
  open.OpenMode = RAR_OM_EXTRACT;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  ASSERT_NE(handle, nullptr);
  RARHeaderDataEx header{};
  int entries = 0;
  while (RARReadHeaderEx(handle, &header) == 0) {
    const bool last = ++entries == 7;
    EXPECT_EQ(RARProcessFile(handle, last ? RAR_EXTRACT : RAR_SKIP, scratch.Path().c_str(), nullptr), 0);
  }
  RARCloseArchive(handle);
  EXPECT_EQ(test::ReadFile(scratch / "test6.bin").size(), 4096u);  // CRC checked by the module
  EXPECT_EQ(test::Snapshot(scratch.Path()).size(), 1u);
}

TEST(ExtractMode, LeavesTheHostsLocaleAsItWas) {
  const std::string archive = FixturePath("test_read_format_rar_unicode.rar");
  TAMBLO_REQUIRE_FIXTURE(archive);
  ASSERT_EQ(uselocale(locale_t(0)), LC_GLOBAL_LOCALE);
  const std::string before = setlocale(LC_ALL, nullptr);
  test::ScratchDir scratch;
  EXPECT_EQ(test::RunArchive(archive, RAR_EXTRACT, scratch / "a").Failures(), 0);
  EXPECT_EQ(uselocale(locale_t(0)), LC_GLOBAL_LOCALE);
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);

  // A thread with a locale of its own gets that one back.
  const locale_t own = newlocale(LC_ALL_MASK, "POSIX", locale_t(0));
  ASSERT_NE(own, locale_t(0));
  uselocale(own);
  EXPECT_EQ(test::RunArchive(archive, RAR_EXTRACT, scratch / "b").Failures(), 0);
  EXPECT_EQ(uselocale(LC_GLOBAL_LOCALE), own);
  freelocale(own);
}

TEST(ExtractMode, NonAsciiDestinationReceivesEveryEntry) {
  const std::string archive = FixturePath("test_read_format_rar_unicode.rar");
  TAMBLO_REQUIRE_FIXTURE(archive);
  test::ScratchDir scratch;
  const std::string dest = scratch / "Zielördner ✓";
  const auto run = test::RunArchive(archive, RAR_EXTRACT, dest);
  ASSERT_EQ(run.Failures(), 0) << run.Describe();
  EXPECT_EQ(test::ReadFile(dest + "/表だよ/漢字長いファイル名long-filename-in-漢字.txt"), "kanji");
  EXPECT_EQ(test::Snapshot(scratch.Path()).size(), test::Snapshot(dest).size() + 1);
}

TEST(ExtractMode, ASecondRunIntoOneFolderReplacesFilesWhole) {
  const std::string archive = FixturePath("test_read_format_rar_compress_normal.rar");
  TAMBLO_REQUIRE_FIXTURE(archive);
  test::ScratchDir scratch;
  ASSERT_EQ(test::RunArchive(archive, RAR_EXTRACT, scratch.Path()).Failures(), 0);
  const auto first = test::Snapshot(scratch.Path());
  test::WriteFile(scratch / "testdir/test.txt", "changed on disk");
  ASSERT_EQ(test::RunArchive(archive, RAR_EXTRACT, scratch.Path()).Failures(), 0);
  EXPECT_EQ(test::Snapshot(scratch.Path()), first);
}

// libarchive 3.6.2 never checks stored data; one changed byte must still fail
// the entry, whichever hash the header records.
TEST(ExtractMode, ChangedStoredBytesAreCaught) {
  struct Case {
    rarwriter::Format format;
    rarwriter::HashKind hash;
  };
  for (const Case c : {Case{rarwriter::Format::Rar4, rarwriter::HashKind::Crc32},
                       Case{rarwriter::Format::Rar5, rarwriter::HashKind::Crc32},
                       Case{rarwriter::Format::Rar5, rarwriter::HashKind::Blake2sp}}) {
    test::ScratchDir scratch;
    rarwriter::ArchiveOptions options;
    options.format = c.format;
    options.hash = c.hash;
    std::string error;
    ASSERT_TRUE(rarwriter::WriteArchive(scratch / "a.rar", options,
                                        {Entry::File("f.txt", "0123456789-MARK-0123456789"), Entry::File("g.txt", "g")},
                                        &error))
        << error;
    std::string bytes = test::ReadFile(scratch / "a.rar");
    const auto at = bytes.find("MARK");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'W';
    test::WriteFile(scratch / "a.rar", bytes);
    const auto run = test::RunArchive(scratch / "a.rar", RAR_EXTRACT, scratch / "dest");
    EXPECT_EQ(Results(run), (std::vector<int>{RAR_BAD_DATA, RAR_SUCCESS})) << run.Describe();
    struct stat st {};
    EXPECT_NE(lstat((scratch / "dest/f.txt").c_str(), &st), 0);
    EXPECT_EQ(test::CountTemporaries(scratch.Path()), 0);
  }
}

// Links the destination already holds: one in the way of a folder refuses the
// entry, one at an entry's name is replaced by the entry, never written through.
TEST(ExtractMode, LinksAlreadyOnDiskAreNeverFollowed) {
  for (auto format : {rarwriter::Format::Rar4, rarwriter::Format::Rar5}) {
    test::ScratchDir scratch;
    const std::string out = scratch / "out";
    const std::string dest = scratch / "dest";
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dest.c_str(), 0755), 0);
    test::WriteFile(out + "/secret.txt", "secret");
    ASSERT_EQ(symlink(out.c_str(), (dest + "/esc").c_str()), 0);
    ASSERT_EQ(symlink((out + "/secret.txt").c_str(), (dest + "/f.txt").c_str()), 0);
    const auto before = test::Snapshot(out);
    rarwriter::ArchiveOptions options;
    options.format = format;
    std::string error;
    ASSERT_TRUE(rarwriter::WriteArchive(scratch / "a.rar", options,
                                        {Entry::File("esc/secret.txt", "evil"), Entry::File("f.txt", "new")}, &error))
        << error;
    const auto run = test::RunArchive(scratch / "a.rar", RAR_EXTRACT, dest);
    EXPECT_EQ(Results(run), (std::vector<int>{RAR_UNSAFE_ENTRY, RAR_SUCCESS})) << run.Describe();
    EXPECT_EQ(test::Snapshot(out), before);
    struct stat st {};
    ASSERT_EQ(lstat((dest + "/f.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(test::ReadFile(dest + "/f.txt"), "new");
  }
}

// Folders listed before their contents still end with their own times.
TEST(ExtractMode, FolderTimesSurviveTheirContents) {
  test::ScratchDir scratch;
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(scratch / "a.rar", {},
                                      {Entry::Directory("d"), Entry::Directory("d/e"), Entry::File("d/f.txt", "f"),
                                       Entry::File("d/e/g.txt", "g")},
                                      &error))
      << error;
  ASSERT_EQ(test::RunArchive(scratch / "a.rar", RAR_EXTRACT, scratch / "dest").Failures(), 0);
  for (const char* folder : {"dest/d", "dest/d/e"}) {
    struct stat st {};
    ASSERT_EQ(stat((scratch / folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, rarwriter::ArchiveOptions{}.mtime) << folder;
  }
}

// A RAR 1.5-4.x name in a DOS code page is raw bytes to libarchive and text
// to the header reader; the entry still extracts, under the header's name.
TEST(ExtractMode, CodePageNamesExtractUnderTheHeadersName) {
  test::ScratchDir scratch;
  rarwriter::ArchiveOptions options;
  options.format = rarwriter::Format::Rar4;
  options.host = rarwriter::Host::Windows;
  Entry oem = Entry::File("M\x81ller.txt", "oem");
  oem.nameEncoding = rarwriter::NameEncoding::Raw;
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(scratch / "oem.rar", options, {oem}, &error)) << error;
  const auto run = test::RunArchive(scratch / "oem.rar", RAR_EXTRACT, scratch / "dest");
  ASSERT_EQ(Results(run), std::vector<int>{RAR_SUCCESS}) << run.Describe();
  EXPECT_EQ(test::ReadFile(scratch / "dest/" + run.entries[0].name), "oem");
}

// 5 GiB of zeros, written as holes by the writer: sizes past 32 bits, and the
// data streams through (the extracted file is sparse too).
class BigEntry : public ::testing::TestWithParam<rarwriter::Format> {};

TEST_P(BigEntry, AFiveGibEntryStreams) {
  test::ScratchDir scratch;
  constexpr uint64_t kSize = uint64_t{5} << 30;
  rarwriter::ArchiveOptions options;
  options.format = GetParam();
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(scratch / "big.rar", options, {Entry::Zeros("big.bin", kSize)}, &error)) << error;
  struct rusage before {};
  getrusage(RUSAGE_SELF, &before);
  const auto run = test::RunArchive(scratch / "big.rar", RAR_EXTRACT, scratch / "dest");
  struct rusage after {};
  getrusage(RUSAGE_SELF, &after);
  ASSERT_EQ(Results(run), std::vector<int>{RAR_SUCCESS}) << run.Describe();
  EXPECT_EQ(run.entries[0].size, kSize);
  EXPECT_EQ(run.entries[0].crc, 0x193838C3u);
  struct stat st {};
  ASSERT_EQ(stat((scratch / "dest/big.bin").c_str(), &st), 0);
  EXPECT_EQ(static_cast<uint64_t>(st.st_size), kSize);
  EXPECT_LT(static_cast<uint64_t>(st.st_blocks) * 512, uint64_t{64} << 20) << "zero runs were written out";
  // Whole-entry buffering would show as gigabytes here; streaming stays near nothing.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "max RSS grew by " << after.ru_maxrss - before.ru_maxrss << " KiB";
}

INSTANTIATE_TEST_SUITE_P(Formats, BigEntry, ::testing::Values(rarwriter::Format::Rar4, rarwriter::Format::Rar5),
                         [](const auto& info) { return info.param == rarwriter::Format::Rar4 ? "Rar4" : "Rar5"; });

}  // namespace
}  // namespace unrar
