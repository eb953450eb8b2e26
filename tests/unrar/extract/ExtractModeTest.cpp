// The extract mode's operations and the properties that hold for any archive:
// test writes nothing, skip never fails, the host's locale is left alone,
// a second run into one folder replaces files whole, big entries stream.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "ModuleRun.h"
#include "RarWriter.h"
#include "ScratchDir.h"
#include "RarLibrary.h"

namespace unrar {
namespace {

using rarwriter::Entry;

using test_support::FixturePath;

// Exercises whole extraction runs on archives that are mostly written on the spot. A case builds
// its archive, then lets RunArchive process all entries with one operation or drives the handle
// itself when steps differ between entries or a volume has to vanish in between. Results reduces a
// run to its codes in archive order, so one comparison covers every entry. After that the disk is
// examined, since a failed entry must leave neither its file nor a temporary behind.
std::vector<int> Results(const test::RunOutcome& run) {
  std::vector<int> out;
  for (const auto& e : run.entries) out.push_back(e.result);
  return out;
}

// Good, bad CRC, encrypted, good: one of each outcome.
std::string MixedArchive(const test::ScratchDir& scratch, rarwriter::Format format) {
  // The payload is intact and the recorded CRC is forced wrong, so the entry fails at the
  // comparison after all its data was read. The locked entry gets no password from the callers and
  // fails without one.
  Entry bad = Entry::File("bad.txt", "damaged");
  bad.forced.badDataCrc = true;
  Entry locked = Entry::File("locked.txt", "secret");
  locked.encrypted = true;
  rarwriter::ArchiveOptions options;
  options.format = format;
  const std::string path = scratch / "mixed.rar";
  std::string error;
  // EXPECT and not ASSERT, because an assertion that returns cannot be used in a function with a
  // result.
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
    // The test run has to come before the extraction: both name the same destination, and the
    // check that it does not exist would mean nothing afterwards.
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
  // The damaged and the locked entry give 0 as well, since skipping neither checks data nor needs
  // a password.
  EXPECT_EQ(Results(skipped), (std::vector<int>{0, 0, 0, 0}));
  const std::string solid = FixturePath("test_read_format_rar5_solid.rar");
  TAMBLO_REQUIRE_FIXTURE(solid);
  // In a solid archive skipping may involve decoding; even with an empty destination that must not
  // fail.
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
    // The seventh entry is extracted and the six before it are skipped. Its data may refer back to
    // theirs, so they still have to pass through the decoder.
    const bool last = ++entries == 7;
    EXPECT_EQ(RARProcessFile(handle, last ? RAR_EXTRACT : RAR_SKIP, scratch.Path().c_str(), nullptr), 0);
  }
  RARCloseArchive(handle);
  EXPECT_EQ(test::ReadFile(scratch / "test6.bin").size(), 4096u);  // CRC checked by the module
  // One path in the folder shows that the skipped entries wrote nothing.
  EXPECT_EQ(test::Snapshot(scratch.Path()).size(), 1u);
}

TEST(ExtractMode, LeavesTheHostsLocaleAsItWas) {
  const std::string archive = FixturePath("test_read_format_rar_unicode.rar");
  TAMBLO_REQUIRE_FIXTURE(archive);
  // Called with a null locale, uselocale only reports the thread's current one. The case relies on
  // starting from the global locale.
  ASSERT_EQ(uselocale(locale_t(0)), LC_GLOBAL_LOCALE);
  // Copied into a string, because a later setlocale call may overwrite the text behind the
  // returned pointer.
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
  // Does two things in one call: it returns the locale in force after the run, and it puts the
  // thread back on the global one. That has to happen before freelocale, since a locale still in
  // use must not be freed.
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
  // The extra path is the destination folder itself. A larger difference would mean that something
  // landed beside it, for instance under a wrongly converted name.
  EXPECT_EQ(test::Snapshot(scratch.Path()).size(), test::Snapshot(dest).size() + 1);
}

TEST(ExtractMode, ASecondRunIntoOneFolderReplacesFilesWhole) {
  const std::string archive = FixturePath("test_read_format_rar_compress_normal.rar");
  TAMBLO_REQUIRE_FIXTURE(archive);
  test::ScratchDir scratch;
  ASSERT_EQ(test::RunArchive(archive, RAR_EXTRACT, scratch.Path()).Failures(), 0);
  const auto first = test::Snapshot(scratch.Path());
  // The file is given other contents and another length, so the second run has to replace it and
  // not merely find it there.
  test::WriteFile(scratch / "testdir/test.txt", "changed on disk");
  ASSERT_EQ(test::RunArchive(archive, RAR_EXTRACT, scratch.Path()).Failures(), 0);
  EXPECT_EQ(test::Snapshot(scratch.Path()), first);
}

// Stored data is copied as it is; one changed byte must still fail the entry,
// whichever hash the header records.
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
    // Stored data appears verbatim in the archive, so the marker can be found by searching. One
    // letter changes, MARK to WARK, and the length stays the same, which leaves the hash as the
    // one thing that can notice.
    bytes[at] = 'W';
    test::WriteFile(scratch / "a.rar", bytes);
    const auto run = test::RunArchive(scratch / "a.rar", RAR_EXTRACT, scratch / "dest");
    // The entry after the damaged one still succeeds: a bad hash ends that entry and not the run.
    EXPECT_EQ(Results(run), (std::vector<int>{RAR_BAD_DATA, RAR_SUCCESS})) << run.Describe();
    struct stat st {};
    // lstat has to fail, so not even a partial file may stand under the entry's name.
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
    // Both links lead to the same outside file, one by way of a folder and one directly, so a
    // write through either changes the snapshot taken next.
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
    // Without following links, this shows that the name now is a regular file and not the old link
    // with new contents behind it.
    ASSERT_EQ(lstat((dest + "/f.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(test::ReadFile(dest + "/f.txt"), "new");
  }
}

// A file copy stands for an earlier entry of the same run: a file of that name
// already in the destination, or one only tested, is no source for it.
TEST(ExtractMode, FileCopiesComeOnlyFromFilesThisRunWrote) {
  test::ScratchDir scratch;
  const std::string dest = scratch / "dest";
  ASSERT_EQ(mkdir(dest.c_str(), 0755), 0);
  // Holds the very bytes the copy entry expects, so c-old is refused for where its source comes
  // from and not for its contents.
  test::WriteFile(dest + "/old.txt", "old");
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(scratch / "a.rar", {},
                                      {Entry::FileCopy("c-old", "old.txt", "old"), Entry::File("new.txt", "new"),
                                       Entry::FileCopy("c-new", "new.txt", "new")},
                                      &error))
      << error;
  const auto tested = test::RunArchive(scratch / "a.rar", RAR_TEST, dest);
  // In a pure test run c-new succeeds although nothing is on disk: its source was tested in the
  // same run, and no copy has to be made.
  EXPECT_EQ(Results(tested), (std::vector<int>{RAR_UNSAFE_ENTRY, RAR_SUCCESS, RAR_SUCCESS})) << tested.Describe();
  const auto run = test::RunArchive(scratch / "a.rar", RAR_EXTRACT, dest);
  EXPECT_EQ(Results(run), (std::vector<int>{RAR_UNSAFE_ENTRY, RAR_SUCCESS, RAR_SUCCESS})) << run.Describe();
  EXPECT_EQ(test::ReadFile(dest + "/c-new"), "new");
  struct stat st {};
  EXPECT_NE(lstat((dest + "/c-old").c_str(), &st), 0);

  // Tested, not written, in one session: nothing to copy from on disk.
  RAROpenArchiveDataEx open{};
  const std::string archive = scratch / "a.rar";
  open.ArcName = archive.c_str();
  open.OpenMode = RAR_OM_EXTRACT;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  ASSERT_NE(handle, nullptr);
  RARHeaderDataEx header{};
  std::vector<int> results;
  // One operation per entry, in archive order: c-old is skipped, new.txt only tested, c-new
  // extracted. The last one fails because its source was never written.
  for (int op : {RAR_SKIP, RAR_TEST, RAR_EXTRACT}) {
    ASSERT_EQ(RARReadHeaderEx(handle, &header), 0);
    results.push_back(RARProcessFile(handle, op, (scratch / "second").c_str(), nullptr));
  }
  RARCloseArchive(handle);
  EXPECT_EQ(results, (std::vector<int>{RAR_SUCCESS, RAR_SUCCESS, RAR_UNSAFE_ENTRY}));
}

// A copy is made from the extracted file's data alone: its holes (zeros
// left unwritten) stay holes, and the bytes are the source's.
TEST(ExtractMode, FileCopiesKeepTheHolesOfTheirSource) {
  test::ScratchDir scratch;
  const std::string dest = scratch / "dest";
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::string mixed = std::string(100000, 'a') + std::string(2 * kMiB, '\0') + "tail" + std::string(kMiB, '\0');
  Entry zeros = Entry::File("zeros.bin", "");
  zeros.zeroSize = 32 * kMiB;
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(scratch / "a.rar", {},
                                      {Entry::File("mixed.bin", mixed), zeros,
                                       Entry::FileCopy("mixed-copy.bin", "mixed.bin", mixed),
                                       Entry::FileCopy("zeros-copy.bin", "zeros.bin", std::string(32 * kMiB, '\0'))},
                                      &error))
      << error;
  const auto run = test::RunArchive(scratch / "a.rar", RAR_EXTRACT, dest);
  ASSERT_EQ(run.Failures(), 0) << run.Describe();
  struct stat st {};
  ASSERT_EQ(stat((dest + "/zeros-copy.bin").c_str(), &st), 0);
  EXPECT_EQ(static_cast<uint64_t>(st.st_size), 32 * kMiB);
  EXPECT_LT(st.st_blocks * 512, 64 * 1024) << "the copy's zeros were written";
  EXPECT_EQ(test::ReadFile(dest + "/zeros-copy.bin"), std::string(32 * kMiB, '\0'));
  struct stat source {};
  ASSERT_EQ(stat((dest + "/mixed.bin").c_str(), &source), 0);
  ASSERT_EQ(stat((dest + "/mixed-copy.bin").c_str(), &st), 0);
  EXPECT_LE(st.st_blocks, source.st_blocks);
  EXPECT_EQ(test::ReadFile(dest + "/mixed-copy.bin"), mixed);
}

// Repeatable noise: a case can call it again with the same size and seed to get the expected
// contents instead of keeping them. Distinct data at each position also exposes parts joined in
// the wrong order.
std::string Pattern(std::size_t size, uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

// Stored data split over many small volumes streams through part by part,
// each entry checked whole (CRC32, or BLAKE2sp of RAR5).
TEST(ExtractMode, StoredDataStreamsAcrossVolumes) {
  struct Case {
    rarwriter::Format format;
    rarwriter::HashKind hash;
    rarwriter::VolumeNaming naming;
  };
  for (const Case c : {Case{rarwriter::Format::Rar4, rarwriter::HashKind::Crc32, rarwriter::VolumeNaming::Old},
                       Case{rarwriter::Format::Rar4, rarwriter::HashKind::Crc32, rarwriter::VolumeNaming::Parts},
                       Case{rarwriter::Format::Rar5, rarwriter::HashKind::Blake2sp, rarwriter::VolumeNaming::Parts}}) {
    test::ScratchDir scratch;
    rarwriter::ArchiveOptions options;
    options.format = c.format;
    options.hash = c.hash;
    options.naming = c.naming;
    options.volumeSize = 40000;
    const std::string big = Pattern(300000, 7);
    rarwriter::RarWriter writer;
    ASSERT_TRUE(writer.Open(scratch / "set.rar", options)) << writer.Error();
    ASSERT_TRUE(writer.Add(Entry::File("small.txt", "small")));
    ASSERT_TRUE(writer.Add(Entry::File("dir/big.bin", big)));
    ASSERT_TRUE(writer.Add(Entry::File("after.bin", Pattern(50000, 9))));
    ASSERT_TRUE(writer.Close()) << writer.Error();
    // About 350000 bytes at 40000 a volume come to at least nine. The big entry spans most of
    // them, and the next one starts in the middle of a volume.
    ASSERT_GT(writer.VolumePaths().size(), 8u);
    const auto run = test::RunArchive(writer.VolumePaths()[0], RAR_EXTRACT, scratch / "dest");
    ASSERT_EQ(Results(run), (std::vector<int>{RAR_SUCCESS, RAR_SUCCESS, RAR_SUCCESS})) << run.Describe();
    EXPECT_EQ(test::ReadFile(scratch / "dest/dir/big.bin"), big);
    EXPECT_EQ(test::ReadFile(scratch / "dest/after.bin"), Pattern(50000, 9));
  }
}

// Entries large enough to be read on a thread of their own while written:
// across volumes, hashed either way, and cut short by a volume that went
// away after the walk saw it.
TEST(ExtractMode, LargeStoredEntriesStreamAcrossVolumesOrFailWhole) {
  for (auto hash : {rarwriter::HashKind::Crc32, rarwriter::HashKind::Blake2sp}) {
    test::ScratchDir scratch;
    rarwriter::ArchiveOptions options;
    options.hash = hash;
    // 40 MiB at 7 MiB a volume needs at least six volumes, which leaves volumes[3] well inside the
    // entry.
    options.volumeSize = 7 << 20;
    const std::string big = Pattern(40 << 20, 11);
    rarwriter::RarWriter writer;
    ASSERT_TRUE(writer.Open(scratch / "set.rar", options)) << writer.Error();
    ASSERT_TRUE(writer.Add(Entry::File("big.bin", big)));
    ASSERT_TRUE(writer.Add(Entry::File("after.txt", "after")));
    ASSERT_TRUE(writer.Close()) << writer.Error();
    const std::vector<std::string> volumes = writer.VolumePaths();
    ASSERT_GE(volumes.size(), 6u);
    const auto run = test::RunArchive(volumes[0], RAR_EXTRACT, scratch / "dest");
    ASSERT_EQ(Results(run), (std::vector<int>{RAR_SUCCESS, RAR_SUCCESS})) << run.Describe();
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 40 MiB.
    EXPECT_TRUE(test::ReadFile(scratch / "dest/big.bin") == big);

    RAROpenArchiveDataEx open{};
    open.ArcName = volumes[0].c_str();
    open.OpenMode = RAR_OM_EXTRACT;
    RAR_HANDLE handle = RAROpenArchiveEx(&open);
    ASSERT_NE(handle, nullptr);
    RARHeaderDataEx header{};
    ASSERT_EQ(RARReadHeaderEx(handle, &header), 0);
    // The order matters: reading the header has already walked the entry's volumes, so the loss is
    // first met while the data streams. Part of the entry has been read by then, and none of it
    // may remain.
    ASSERT_EQ(std::remove(volumes[3].c_str()), 0);
    // A fresh folder is used, because big.bin from the successful run still stands under dest.
    EXPECT_EQ(RARProcessFile(handle, RAR_EXTRACT, (scratch / "late").c_str(), nullptr), RAR_MISSING_VOLUME);
    RARCloseArchive(handle);
    struct stat st {};
    EXPECT_NE(lstat((scratch / "late/big.bin").c_str(), &st), 0);
    EXPECT_EQ(test::CountTemporaries(scratch.Path()), 0);
  }
}

// A volume in the middle of an entry that is gone: at the walk, the entry is
// refused before any byte is written; after the walk saw it (removed between
// reading the header and processing it), the data stream reports it.
TEST(ExtractMode, AMissingVolumeFailsTheEntriesInIt) {
  for (auto format : {rarwriter::Format::Rar4, rarwriter::Format::Rar5}) {
    test::ScratchDir scratch;
    rarwriter::ArchiveOptions options;
    options.format = format;
    options.volumeSize = 30000;
    rarwriter::RarWriter writer;
    ASSERT_TRUE(writer.Open(scratch / "set.rar", options)) << writer.Error();
    ASSERT_TRUE(writer.Add(Entry::File("first.txt", "first")));
    ASSERT_TRUE(writer.Add(Entry::File("big.bin", Pattern(100000, 3))));
    ASSERT_TRUE(writer.Close()) << writer.Error();
    const std::vector<std::string> volumes = writer.VolumePaths();
    ASSERT_GE(volumes.size(), 4u);

    // Moved aside and not deleted, since the second half needs the set complete again. Entries of
    // 100000 bytes at 30000 a volume run through at least four volumes, so volumes[2] lies inside
    // big.bin.
    std::rename(volumes[2].c_str(), (scratch / "aside").c_str());
    const auto run = test::RunArchive(volumes[0], RAR_EXTRACT, scratch / "dest");
    EXPECT_EQ(Results(run), (std::vector<int>{RAR_SUCCESS, RAR_MISSING_VOLUME})) << run.Describe();
    std::rename((scratch / "aside").c_str(), volumes[2].c_str());

    RAROpenArchiveDataEx open{};
    open.ArcName = volumes[0].c_str();
    open.OpenMode = RAR_OM_EXTRACT;
    RAR_HANDLE handle = RAROpenArchiveEx(&open);
    ASSERT_NE(handle, nullptr);
    RARHeaderDataEx header{};
    ASSERT_EQ(RARReadHeaderEx(handle, &header), 0);
    // The small entry lies wholly in the first volume and extracts normally; only the next header
    // belongs to the entry that is about to lose a part.
    EXPECT_EQ(RARProcessFile(handle, RAR_EXTRACT, (scratch / "late").c_str(), nullptr), 0);
    ASSERT_EQ(RARReadHeaderEx(handle, &header), 0);
    ASSERT_EQ(std::remove(volumes[1].c_str()), 0);
    EXPECT_EQ(RARProcessFile(handle, RAR_EXTRACT, (scratch / "late").c_str(), nullptr), RAR_MISSING_VOLUME);
    RARCloseArchive(handle);
    struct stat st {};
    EXPECT_NE(lstat((scratch / "late/big.bin").c_str(), &st), 0);
    // Looks back at the first run as well: the entry refused at the walk must have left no file
    // under dest.
    EXPECT_NE(lstat((scratch / "dest/big.bin").c_str(), &st), 0);
    EXPECT_EQ(test::CountTemporaries(scratch.Path()), 0);
  }
}

// The reasons RAR_MSG_FAILURE gave while an archive was extracted, by entry
// (an empty text where none was sent); before(i) runs ahead of entry i.
std::vector<std::pair<int, std::string>> FailureReasons(const std::string& archive, const std::string& dest,
                                                        const std::function<void(std::size_t)>& before) {
  std::vector<std::pair<int, std::string>> out;
  std::string reason;
  RAROpenArchiveDataEx open{};
  open.ArcName = archive.c_str();
  open.OpenMode = RAR_OM_EXTRACT;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  if (!handle) return out;
  RARSetCallbackEx(
      handle,
      [](unsigned message, void* param, void* user) {
        if (message == RAR_MSG_FAILURE) *static_cast<std::string*>(user) = static_cast<RARFailure*>(param)->Reason;
        return 1;
      },
      &reason);
  RARHeaderDataEx header{};
  for (std::size_t i = 0; i < 100 && RARReadHeaderEx(handle, &header) == RAR_SUCCESS; ++i) {
    before(i);
    reason.clear();
    const int rc = RARProcessFile(handle, RAR_EXTRACT, dest.c_str(), nullptr);
    out.emplace_back(rc, reason);
  }
  RARCloseArchive(handle);
  return out;
}

// A failure names what failed: the check on the data that fired, or else
// the step (writing, a volume), never the short count such a step leaves.
TEST(ExtractMode, FailureMessagesNameWhatFailed) {
  test::ScratchDir scratch;
  rarwriter::ArchiveOptions options;
  options.volumeSize = 30000;
  Entry bad = Entry::File("bad.txt", "damaged");
  bad.forced.badDataCrc = true;
  rarwriter::RarWriter writer;
  ASSERT_TRUE(writer.Open(scratch / "set.rar", options)) << writer.Error();
  for (const Entry& e : {bad, Entry::File("large.bin", Pattern(20000, 5)), Entry::File("split.bin", Pattern(60000, 3))})
    ASSERT_TRUE(writer.Add(e));
  ASSERT_TRUE(writer.Close()) << writer.Error();
  const std::vector<std::string> volumes = writer.VolumePaths();
  ASSERT_GE(volumes.size(), 3u);

  // Files over 12 KB fail to write, as on a full disk (the split entry's
  // first part is smaller); its second volume goes before it is reached.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = 12000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const auto seen = FailureReasons(volumes[0], scratch / "dest", [&](std::size_t i) {
    if (i == 2) std::rename(volumes[1].c_str(), (scratch / "aside").c_str());
  });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{
                      {RAR_BAD_DATA, "data fails a checksum the header stores"},
                      {RAR_WRITE_ERROR, "the extracted file could not be written"},
                      {RAR_MISSING_VOLUME, "a volume holding the entry's data is missing"}}));
  EXPECT_EQ(test::CountTemporaries(scratch.Path()), 0);
}

// A file copy the disk cannot hold (here: files over 12 KB refused, as on
// a full disk) fails whole: neither the copy nor a temporary is left.
TEST(ExtractMode, ACopyTheDiskCannotHoldLeavesNothing) {
  test::ScratchDir scratch;
  const std::string data = Pattern(20000, 11);
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(scratch / "a.rar", {},
                                      {Entry::File("data.bin", data), Entry::FileCopy("copy.bin", "data.bin", data)},
                                      &error))
      << error;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  const auto seen = FailureReasons(scratch / "a.rar", scratch / "dest", [&](std::size_t i) {
    rlimit limit = saved;
    if (i == 1) limit.rlim_cur = 12000;
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, RAR_SUCCESS);
  EXPECT_EQ(seen[1].first, RAR_WRITE_ERROR);
  EXPECT_EQ(test::ReadFile(scratch / "dest/data.bin"), data);
  struct stat st {};
  EXPECT_NE(lstat((scratch / "dest/copy.bin").c_str(), &st), 0);
  EXPECT_EQ(test::CountTemporaries(scratch.Path()), 0);
}

// A solid run of writer-compressed entries, each taken its own way: skipped,
// tested, extracted, or never processed at all. Whatever came before, every
// extracted entry comes out whole, because the ones passed over were still
// decoded.
TEST(ExtractMode, EveryWayOfPassingOverASolidEntryKeepsTheRunRight) {
  // kLeave stands for a header that is read and then followed by the next read, with no call to
  // process the entry between them.
  enum Step { kSkip, kTest, kExtract, kLeave };
  // Each extraction follows a different history: entry 1 comes after a skip, 4 after a test and an
  // entry left alone, 7 after two skips, 9 after a test.
  const std::vector<Step> steps = {kSkip, kExtract, kTest, kLeave, kExtract, kSkip, kSkip, kExtract, kTest, kExtract};
  for (auto format : {rarwriter::Format::Rar4, rarwriter::Format::Rar5}) {
    test::ScratchDir scratch;
    rarwriter::ArchiveOptions options;
    options.format = format;
    options.compress = true;
    options.solid = true;
    std::vector<Entry> entries;
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // Text that repeats across entries, so later ones refer back into earlier ones.
      std::string text;
      // Entries grow from 400 to 850 lines. The first number repeats every 97 lines in all of
      // them, while the second depends on the entry, so texts are alike enough to refer back yet
      // differ in contents.
      for (std::size_t line = 0; line < 400 + 50 * i; ++line) {
        text += "line " + std::to_string(line % 97) + " of the shared vocabulary " + std::to_string(i * line % 13) + "\n";
      }
      contents.push_back(text);
      entries.push_back(Entry::File("f" + std::to_string(i) + ".txt", text));
    }
    std::string error;
    ASSERT_TRUE(rarwriter::WriteArchive(scratch / "solid.rar", options, entries, &error)) << error;

    RAROpenArchiveDataEx open{};
    const std::string archive = scratch / "solid.rar";
    open.ArcName = archive.c_str();
    open.OpenMode = RAR_OM_EXTRACT;
    RAR_HANDLE handle = RAROpenArchiveEx(&open);
    ASSERT_NE(handle, nullptr);
    // The premise of the case: without the solid flag, entries would be independent and passing
    // one over could do no harm.
    ASSERT_TRUE(open.Flags & RAR_ARCHIVE_SOLID);
    RARHeaderDataEx header{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
      ASSERT_EQ(RARReadHeaderEx(handle, &header), 0) << i;
      EXPECT_NE(header.Method, 0u);
      if (steps[i] == kLeave) continue;
      const int op = steps[i] == kSkip ? RAR_SKIP : steps[i] == kTest ? RAR_TEST : RAR_EXTRACT;
      EXPECT_EQ(RARProcessFile(handle, op, (scratch / "dest").c_str(), nullptr), RAR_SUCCESS) << i;
    }
    // An extra read after the last entry must report the end; an entry passed over wrongly could
    // leave the reader at another place.
    EXPECT_EQ(RARReadHeaderEx(handle, &header), RAR_END_OF_ARCHIVE);
    RARCloseArchive(handle);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const std::string path = scratch / ("dest/f" + std::to_string(i) + ".txt");
      struct stat st {};
      if (steps[i] == kExtract) {
        EXPECT_EQ(test::ReadFile(path), contents[i]) << i;
      } else {
        // Entries that were skipped, tested or left alone were decoded for the sake of later ones,
        // yet must not show up on disk.
        EXPECT_NE(lstat(path.c_str(), &st), 0) << i;
      }
    }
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
    // Creating f.txt and e changes the time of d, so a time set when the folder was made would be
    // lost. It has to be set again after the contents are written.
    EXPECT_EQ(st.st_mtime, rarwriter::ArchiveOptions{}.mtime) << folder;
  }
}

// A RAR 1.5-4.x name in a DOS code page is text to the header reader; the
// entry extracts under the header's name.
TEST(ExtractMode, CodePageNamesExtractUnderTheHeadersName) {
  test::ScratchDir scratch;
  rarwriter::ArchiveOptions options;
  options.format = rarwriter::Format::Rar4;
  options.host = rarwriter::Host::Windows;
  // The byte 0x81 cannot begin a UTF-8 sequence, so the name needs a conversion. The escape ends
  // at the "l", which is not a hexadecimal digit.
  Entry oem = Entry::File("M\x81ller.txt", "oem");
  oem.nameEncoding = rarwriter::NameEncoding::Raw;
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(scratch / "oem.rar", options, {oem}, &error)) << error;
  const auto run = test::RunArchive(scratch / "oem.rar", RAR_EXTRACT, scratch / "dest");
  ASSERT_EQ(Results(run), std::vector<int>{RAR_SUCCESS}) << run.Describe();
  // The path is built from the name the run reported, so the case ties the file on disk to the
  // header without fixing how the byte is converted.
  EXPECT_EQ(test::ReadFile(scratch / "dest/" + run.entries[0].name), "oem");
}

// 5 GiB of zeros, written as holes by the writer: sizes past 32 bits, and the
// data streams through (the extracted file is sparse too).
class BigEntry : public ::testing::TestWithParam<rarwriter::Format> {};

TEST_P(BigEntry, AFiveGibEntryStreams) {
  test::ScratchDir scratch;
  // The cast comes before the shift: 5 << 30 does not fit in a 32-bit int.
  constexpr uint64_t kSize = uint64_t{5} << 30;
  rarwriter::ArchiveOptions options;
  options.format = GetParam();
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(scratch / "big.rar", options, {Entry::Zeros("big.bin", kSize)}, &error)) << error;
  struct rusage before {};
  // Measured after the archive is written, so the writer's memory does not count towards the
  // growth. ru_maxrss is a peak in KiB on Linux, and the bound below is 256 MiB for an entry of 5
  // GiB.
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
  // st_blocks counts units of 512 bytes whatever the file system's block size. The limit of 64 MiB
  // leaves room for metadata and odd blocks while the apparent size is 5 GiB.
  EXPECT_LT(static_cast<uint64_t>(st.st_blocks) * 512, uint64_t{64} << 20) << "zero runs were written out";
  // Whole-entry buffering would show as gigabytes here; streaming stays near nothing.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "max RSS grew by " << after.ru_maxrss - before.ru_maxrss << " KiB";
}

INSTANTIATE_TEST_SUITE_P(Formats, BigEntry, ::testing::Values(rarwriter::Format::Rar4, rarwriter::Format::Rar5),
                         [](const auto& info) { return info.param == rarwriter::Format::Rar4 ? "Rar4" : "Rar5"; });

}  // namespace
}  // namespace unrar
