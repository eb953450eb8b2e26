// What the destination does when the disk already holds something in the way.
// Each case runs in dest/ with a sentinel folder out/ beside it that must
// come through untouched.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "RarLibrary.h"
#include "extract/Destination.h"

namespace unrar {
namespace {

using test::ReadFile;
using test::Snapshot;
using test::WriteFile;

// Each test gets a fresh scratch folder holding dest/ and out/, and works through the open dest_.
// TearDown compares out/ with the snapshot taken in SetUp, so a test that tries to escape need not
// check out/ itself.
class DestinationTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(Dest().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Out().c_str(), 0755), 0);
    WriteFile(Out() + "/secret.txt", "keep me");
    ASSERT_EQ(Destination::Open(Dest().c_str(), Permissions(022), dest_), RAR_SUCCESS);
    outside_ = Snapshot(Out());
  }
  void TearDown() override {
    EXPECT_EQ(Snapshot(Out()), outside_) << "the tree beside the destination changed";
    // Counts in the whole scratch folder, so a failed or refused entry must not leave a temporary
    // file behind either.
    EXPECT_EQ(test::CountTemporaries(scratch_.Path()), 0);
  }

  std::string Dest() const { return scratch_ / "dest"; }
  std::string Out() const { return scratch_ / "out"; }

  // For names that must parse. The check is an EXPECT because a fatal ASSERT cannot be used in a
  // function that returns a value.
  static EntryPath Path(const std::string& name) {
    EntryPath p;
    EXPECT_EQ(EntryPath::Parse(name, p), RAR_SUCCESS);
    return p;
  }

  // Writes one entry from start to commit and returns the first nonzero code, so tests can compare
  // the result with the error they expect. The fixed time lets a test check that it reached the
  // disk.
  int WriteEntry(const std::string& name, const std::string& data) {
    AtomicFile file;
    if (const int rc = dest_->BeginFile(Path(name), file)) return rc;
    if (const int rc = file.Write(data.data(), data.size())) return rc;
    return file.Commit(0644, 1700000000);
  }

  test::ScratchDir scratch_;
  std::optional<Destination> dest_;
  std::map<std::string, std::string> outside_;
};

TEST_F(DestinationTest, CreatesTheFoldersANameCarries) {
  ASSERT_EQ(WriteEntry("a/b/c.txt", "data"), RAR_SUCCESS);
  EXPECT_EQ(ReadFile(Dest() + "/a/b/c.txt"), "data");
  struct stat st {};
  ASSERT_EQ(stat((Dest() + "/a/b/c.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1700000000);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The link esc leads to out/. It is refused as a parent, at one level or two, and also as the name
// of a folder to make: taking it for an existing folder would let later entries land in out/.
TEST_F(DestinationTest, RefusesToWalkThroughALinkOnDisk) {
  ASSERT_EQ(symlink(Out().c_str(), (Dest() + "/esc").c_str()), 0);
  EXPECT_EQ(WriteEntry("esc/evil.txt", "x"), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(WriteEntry("esc/deeper/evil.txt", "x"), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(dest_->MakeDirectory(Path("esc/newdir"), 040755, std::nullopt), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(dest_->MakeDirectory(Path("esc"), 040755, std::nullopt), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(dest_->PlaceSymlink(Path("esc/l"), "x", std::nullopt), RAR_UNSAFE_ENTRY);
}

// Unlike a link on the way to a name, one at the final name of a file is simply replaced. lstat is
// needed to see that, since stat would follow a surviving link and report a regular file too.
TEST_F(DestinationTest, ReplacesALinkAtTheFinalNameInsteadOfWritingThroughIt) {
  ASSERT_EQ(symlink((Out() + "/secret.txt").c_str(), (Dest() + "/f.txt").c_str()), 0);
  ASSERT_EQ(WriteEntry("f.txt", "new"), RAR_SUCCESS);
  struct stat st {};
  ASSERT_EQ(lstat((Dest() + "/f.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadFile(Dest() + "/f.txt"), "new");
}

TEST_F(DestinationTest, ReplacesAnExistingFileWholeOrNotAtAll) {
  WriteFile(Dest() + "/f.txt", "old contents");
  // The old file is read-only, which must not stop the replacement: changing what a name refers to
  // needs write access to the folder, not to the file.
  chmod((Dest() + "/f.txt").c_str(), 0444);
  {
    AtomicFile file;
    ASSERT_EQ(dest_->BeginFile(Path("f.txt"), file), RAR_SUCCESS);
    ASSERT_EQ(file.Write("partial", 7), RAR_SUCCESS);
    // dropped without Commit: a failed entry
  }
  EXPECT_EQ(ReadFile(Dest() + "/f.txt"), "old contents");
  ASSERT_EQ(WriteEntry("f.txt", "new"), RAR_SUCCESS);
  EXPECT_EQ(ReadFile(Dest() + "/f.txt"), "new");
}

// Checks both directions: a file stays when a folder is wanted under its name or below it, and a
// folder stays when a file or a link is wanted in its place.
TEST_F(DestinationTest, AFileAndAFolderOfOneNameDoNotReplaceEachOther) {
  ASSERT_EQ(WriteEntry("x", "file"), RAR_SUCCESS);
  EXPECT_EQ(dest_->MakeDirectory(Path("x"), 040755, std::nullopt), RAR_CREATE_ERROR);
  EXPECT_EQ(WriteEntry("x/inside.txt", "data"), RAR_CREATE_ERROR);
  EXPECT_EQ(ReadFile(Dest() + "/x"), "file");

  ASSERT_EQ(dest_->MakeDirectory(Path("d"), 040755, std::nullopt), RAR_SUCCESS);
  ASSERT_EQ(WriteEntry("d/kept.txt", "k"), RAR_SUCCESS);
  EXPECT_EQ(WriteEntry("d", "file over folder"), RAR_CREATE_ERROR);
  EXPECT_EQ(dest_->PlaceSymlink(Path("d"), "x", std::nullopt), RAR_CREATE_ERROR);
  EXPECT_EQ(ReadFile(Dest() + "/d/kept.txt"), "k");
}

TEST_F(DestinationTest, FolderModesKeepTheOwnersAccessAndDropSpecialBits) {
  // 0555 gains the owner's full access and becomes 0755, from which umask 022 takes nothing, and
  // the three special bits in 07000 are dropped. Without the owner's write bit, entries that come
  // later could not be put into the folder.
  ASSERT_EQ(dest_->MakeDirectory(Path("ro"), 040555 | 07000, 1600000000), RAR_SUCCESS);
  struct stat st {};
  ASSERT_EQ(stat((Dest() + "/ro").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // Checked before the next write, because making a file in the folder changes the folder's own
  // modification time.
  EXPECT_EQ(st.st_mtime, 1600000000);
  EXPECT_EQ(WriteEntry("ro/later.txt", "still writable"), RAR_SUCCESS);
}

// Set-group-ID on a folder is the owner's way of keeping one group for
// everything made below it; folders this extraction makes there keep it,
// named by an entry or made on the way to one.
TEST_F(DestinationTest, FoldersMadeInASetGroupFolderKeepItsBit) {
  ASSERT_EQ(chmod(Dest().c_str(), 02755), 0);
  struct stat st {};
  ASSERT_EQ(stat(Dest().c_str(), &st), 0);
  // chmod can succeed and still drop the bit, so it is read back before anything is built on it.
  if (!(st.st_mode & S_ISGID)) GTEST_SKIP() << "this file system keeps no set-group-ID bit on folders";
  ASSERT_EQ(dest_->MakeDirectory(Path("named/inner"), 040700, std::nullopt), RAR_SUCCESS);
  ASSERT_EQ(WriteEntry("walked/to/f.txt", "f"), RAR_SUCCESS);
  for (const char* folder : {"named", "named/inner", "walked", "walked/to"}) {
    ASSERT_EQ(stat((Dest() + "/" + folder).c_str(), &st), 0);
    // The entry names named/inner with 0700, which gives 02700 with the inherited bit. The folders
    // made on the way get 0755 under umask 022, hence 02755. Comparing with a std::string compares
    // the text and not two pointers.
    EXPECT_EQ(st.st_mode & 07777, folder == std::string("named/inner") ? 02700u : 02755u) << folder;
  }
}

TEST_F(DestinationTest, FileModesDropSpecialBitsAndApplyTheUmask) {
  AtomicFile file;
  ASSERT_EQ(dest_->BeginFile(Path("suid"), file), RAR_SUCCESS);
  // The 04000 bit is dropped from 04777 and umask 027 takes its bits from 0777, which leaves 0750.
  ASSERT_EQ(file.Commit(Permissions(027).ForFile(0104777), std::nullopt), RAR_SUCCESS);
  struct stat st {};
  ASSERT_EQ(stat((Dest() + "/suid").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  // Even a mode of 0 leaves the owner able to read the file.
  EXPECT_EQ(Permissions(022).ForFile(0), 0400u);
}

TEST_F(DestinationTest, ZeroRunsBecomeHolesOfTheRightSize) {
  AtomicFile file;
  ASSERT_EQ(dest_->BeginFile(Path("sparse.bin"), file), RAR_SUCCESS);
  // The zeros are the end of the file, the case where a hole is easiest to get wrong: seeking past
  // the end does not lengthen a file, so its size has to be set as well. The checks below compare
  // length and bytes, not the disk blocks used.
  const std::string zeros(1 << 20, '\0');
  ASSERT_EQ(file.Write("head", 4), RAR_SUCCESS);
  ASSERT_EQ(file.Write(zeros.data(), zeros.size()), RAR_SUCCESS);
  ASSERT_EQ(file.Commit(0644, std::nullopt), RAR_SUCCESS);
  const std::string data = ReadFile(Dest() + "/sparse.bin");
  ASSERT_EQ(data.size(), zeros.size() + 4);
  EXPECT_EQ(data, "head" + zeros);
}

TEST_F(DestinationTest, SymlinksAreCreatedAsNamesWithTheirOwnTime) {
  ASSERT_EQ(dest_->PlaceSymlink(Path("dir/l"), "../t.txt", 1500000000), RAR_SUCCESS);
  // readlink adds no terminator. The zeroed buffer and the one byte held back keep buf a valid
  // string for the comparison.
  char buf[64] = {};
  ASSERT_GT(readlink((Dest() + "/dir/l").c_str(), buf, sizeof buf - 1), 0);
  EXPECT_STREQ(buf, "../t.txt");
  struct stat st {};
  // lstat reads the link's own time; stat would go looking for the target, which does not exist.
  ASSERT_EQ(lstat((Dest() + "/dir/l").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1500000000);
}

TEST_F(DestinationTest, HardLinksOnlyToRegularFilesInside) {
  ASSERT_EQ(WriteEntry("t.txt", "target"), RAR_SUCCESS);
  ASSERT_EQ(dest_->PlaceHardlink(Path("h.txt"), Path("t.txt")), RAR_SUCCESS);
  EXPECT_EQ(ReadFile(Dest() + "/h.txt"), "target");
  // On POSIX systems a rename between two names of the same file does nothing and leaves both, so
  // a temporary link would stay unless it is removed. TearDown's count would catch it.
  EXPECT_EQ(dest_->PlaceHardlink(Path("h.txt"), Path("h.txt")), RAR_SUCCESS);  // onto itself: no temp left

  // Each bad target has its own code: a missing one is a create error, a symlink at the target or
  // on the way to it is unsafe, and a FIFO is not supported.
  EXPECT_EQ(dest_->PlaceHardlink(Path("m.txt"), Path("missing.txt")), RAR_CREATE_ERROR);
  ASSERT_EQ(symlink((Out() + "/secret.txt").c_str(), (Dest() + "/ln").c_str()), 0);
  EXPECT_EQ(dest_->PlaceHardlink(Path("viaLink.txt"), Path("ln")), RAR_UNSAFE_ENTRY);
  ASSERT_EQ(symlink(Out().c_str(), (Dest() + "/outdir").c_str()), 0);
  EXPECT_EQ(dest_->PlaceHardlink(Path("s.txt"), Path("outdir/secret.txt")), RAR_UNSAFE_ENTRY);
  ASSERT_EQ(mkfifo((Dest() + "/fifo").c_str(), 0644), 0);
  EXPECT_EQ(dest_->PlaceHardlink(Path("f2"), Path("fifo")), RAR_NOT_SUPPORTED);
}

TEST_F(DestinationTest, AFifoOnDiskIsReplacedNotOpened) {
  ASSERT_EQ(mkfifo((Dest() + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(WriteEntry("pipe", "plain"), RAR_SUCCESS);  // opening the FIFO would block forever
  EXPECT_EQ(ReadFile(Dest() + "/pipe"), "plain");
  ASSERT_EQ(mkfifo((Dest() + "/pipe2").c_str(), 0644), 0);
  // As a parent a FIFO is not replaced, unlike at the final name above: the entry fails instead.
  EXPECT_EQ(WriteEntry("pipe2/x", "y"), RAR_CREATE_ERROR);
}

TEST_F(DestinationTest, OverLongNamesFailCleanly) {
  EXPECT_EQ(WriteEntry(std::string(300, 'n'), "x"), RAR_CREATE_ERROR);
  EXPECT_EQ(WriteEntry(std::string(300, 'd') + "/f", "x"), RAR_CREATE_ERROR);
  std::string deep;
  // 30 folders of 201 bytes each, with the slash, make 6030 bytes, past Linux's PATH_MAX of 4096.
  // The kernel refuses such a path in one call, so it can only be reached in shorter steps.
  for (int i = 0; i < 30; ++i) deep += std::string(200, 'a' + i % 26) + "/";
  ASSERT_EQ(WriteEntry(deep + "f.txt", "deep"), RAR_SUCCESS);  // longer than PATH_MAX as a whole
}

// The descriptor limit lowered for one test, put back when it ends.
class DescriptorLimit {
public:
  // Lowers only the soft limit. The hard one stays as it was, so the destructor can raise the soft
  // limit again without special rights.
  explicit DescriptorLimit(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
  // Counts the entries of /proc/self/fd, among them ".", ".." and the descriptor opendir itself
  // uses, so the result is slightly above the number really open. It is 0 when that folder cannot
  // be opened.
  static rlim_t OpenNow() {
    rlim_t count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dir && readdir(dir)) ++count;
    if (dir) closedir(dir);
    return count;
  }

private:
  rlimit saved_{};
};

// Entries that take turns among more folders than stay open, nested ones
// among them, each land in their own folder.
TEST_F(DestinationTest, EntriesTakingTurnsAmongManyFoldersLandInTheirOwn) {
  std::optional<Destination> small;
  {
    // The limit is low only while Open runs. The entries below are written under the usual one, so
    // whatever makes small differ from dest_ was settled in Open.
    const DescriptorLimit limit(DescriptorLimit::OpenNow() + 24);  // a cache of a few folders
    ASSERT_EQ(Destination::Open(Dest().c_str(), Permissions(022), small), RAR_SUCCESS);
  }
  std::vector<std::string> names;
  for (int round = 0; round < 3; ++round) {
    for (int f = 0; f < 30; ++f) {
      char name[64];
      // Every third f takes the nested form: f = 3 in round 1 gives deep/f03/in/r1.txt, f = 4
      // gives f04/r1.txt. Each folder is used again only after the 29 others have had their turn.
      std::snprintf(name, sizeof name, f % 3 ? "f%02d/r%d.txt" : "deep/f%02d/in/r%d.txt", f, round);
      AtomicFile file;
      ASSERT_EQ(small->BeginFile(Path(name), file), RAR_SUCCESS) << name;
      // Each file holds its own name, so one that landed in the wrong folder shows when it is read
      // back.
      ASSERT_EQ(file.Write(name, std::strlen(name)), RAR_SUCCESS);
      ASSERT_EQ(file.Commit(0644, std::nullopt), RAR_SUCCESS) << name;
      names.push_back(name);
    }
  }
  for (const auto& name : names) EXPECT_EQ(ReadFile(Dest() + "/" + name), name);
}

// Folders kept open must not cost the host its descriptors: when none are
// left, the cache gives its own back and the entry goes on.
TEST_F(DestinationTest, RunningOutOfDescriptorsEmptiesTheCacheInsteadOfFailing) {
  // Here the limit stays low for the whole test, while dest_ was opened before it in SetUp under
  // the usual one. About eight free descriptors cannot hold the folders of 40 entries open at
  // once.
  const DescriptorLimit limit(DescriptorLimit::OpenNow() + 8);
  std::vector<std::string> names;
  for (int f = 0; f < 40; ++f) {
    // The limit is met while opening folders or while creating a file.
    names.push_back("many/f" + std::to_string(f) + (f % 2 ? "/x.txt" : "/a/b/x.txt"));
    ASSERT_EQ(WriteEntry(names.back(), names.back()), RAR_SUCCESS) << names.back();
  }
  for (const auto& name : names) EXPECT_EQ(ReadFile(Dest() + "/" + name), name);
}

// Works without the fixture, whose SetUp makes the destination beforehand. Both missing levels are
// created, while a regular file at the path is an error.
TEST(DestinationOpen, CreatesAMissingDestination) {
  test::ScratchDir scratch;
  std::optional<Destination> dest;
  ASSERT_EQ(Destination::Open((scratch / "new/deeper").c_str(), Permissions(022), dest), RAR_SUCCESS);
  struct stat st {};
  EXPECT_EQ(stat((scratch / "new/deeper").c_str(), &st), 0);
  test::WriteFile(scratch / "file", "x");
  EXPECT_EQ(Destination::Open((scratch / "file").c_str(), Permissions(022), dest), RAR_CREATE_ERROR);
}

}  // namespace
}  // namespace unrar
