// A file appears under its name complete or not at all, made unnamed (where
// the file system can) or under a temporary name: both ways, run for each.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "ScratchDir.h"
#include "RarLibrary.h"
#include "extract/AtomicFile.h"

namespace unrar {
namespace {

using test::ReadFile;
using test::WriteFile;

// The bool parameter goes into options.unnamed, so each test runs once asking for an unnamed file
// and once for a temporary name. The files share one open descriptor of the scratch folder, and
// names are given relative to it.
class AtomicFileTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    folder_ = std::make_shared<const UniqueFd>(::open(scratch_.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder_->Valid());
  }
  // Runs after the test body's locals are destroyed, so a file dropped without a commit has had
  // its chance to clean up. Any temporary name still in the folder fails the test.
  void TearDown() override { EXPECT_EQ(test::CountTemporaries(scratch_.Path()), 0); }

  int Begin(const std::string& name, AtomicFile& file, mode_t mode = 0600, bool exact = false) {
    AtomicFile::Options options;
    options.mode = mode;
    options.modeIsExact = exact;
    options.unnamed = GetParam();
    const int rc = AtomicFile::Create(folder_, name, options, file);
    // Only one direction is checked: a request for a named file must give one, while a request for
    // an unnamed one may fall back where the file system cannot make it.
    if (rc == RAR_SUCCESS && !GetParam()) {
      EXPECT_FALSE(file.Unnamed());
    }
    return rc;
  }
  // The whole life of a file in one call. It stops at the first nonzero code, and leaving early
  // destroys the file uncommitted.
  int Put(const std::string& name, const std::string& data, mode_t mode = 0644) {
    AtomicFile file;
    if (const int rc = Begin(name, file)) return rc;
    if (const int rc = file.Write(data.data(), data.size())) return rc;
    return file.Commit(mode, 1600000000);
  }
  std::string At(const std::string& name) const { return scratch_.Path() + "/" + name; }
  // Uses lstat, so a symlink reports itself and not its target. 0 means that nothing is there: an
  // existing file has type bits in its mode and cannot give 0.
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
  }

  test::ScratchDir scratch_;
  std::shared_ptr<const UniqueFd> folder_;
};

TEST_P(AtomicFileTest, NothingIsThereUntilTheCommit) {
  AtomicFile file;
  ASSERT_EQ(Begin("new.txt", file), RAR_SUCCESS);
  ASSERT_EQ(file.Write("data", 4), RAR_SUCCESS);
  EXPECT_EQ(ModeOf(At("new.txt")), 0u);
  ASSERT_EQ(file.Commit(0640, 1600000000), RAR_SUCCESS);
  EXPECT_EQ(ReadFile(At("new.txt")), "data");
  EXPECT_EQ(ModeOf(At("new.txt")) & 07777, 0640u);
  struct stat st {};
  ASSERT_EQ(stat(At("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1600000000);

  AtomicFile dropped;
  ASSERT_EQ(Begin("never.txt", dropped), RAR_SUCCESS);
  ASSERT_EQ(dropped.Write("half", 4), RAR_SUCCESS);
  // Here the file is given up by an explicit Discard; the test below gives one up by leaving its
  // scope.
  dropped.Discard();
  EXPECT_EQ(ModeOf(At("never.txt")), 0u);
}

TEST_P(AtomicFileTest, ANameThatIsTakenIsReplacedWhole) {
  WriteFile(At("file.txt"), "old contents");
  // The target does not exist, so a write through the link could not pass for a replacement of it.
  ASSERT_EQ(symlink("/nowhere", At("link").c_str()), 0);
  {
    AtomicFile failed;
    ASSERT_EQ(Begin("file.txt", failed), RAR_SUCCESS);
    ASSERT_EQ(failed.Write("partial", 7), RAR_SUCCESS);
  }
  EXPECT_EQ(ReadFile(At("file.txt")), "old contents");
  ASSERT_EQ(Put("file.txt", "new"), RAR_SUCCESS);
  EXPECT_EQ(ReadFile(At("file.txt")), "new");
  ASSERT_EQ(Put("link", "plain"), RAR_SUCCESS);
  EXPECT_TRUE(S_ISREG(ModeOf(At("link"))));
  EXPECT_EQ(ReadFile(At("link")), "plain");
}

// Each commit tells the next file whether its name was taken, either way.
TEST_P(AtomicFileTest, CommitSaysWhetherTheNameWasTaken) {
  // The starting value is true for the named way and false for the unnamed one. With names that
  // are free, taken, free, the value is wrong before all three commits in the named way and before
  // the last two in the unnamed one. Each commit must succeed all the same and leave the right
  // value behind.
  auto taken = std::make_shared<bool>(!GetParam());
  int round = 0;
  for (const bool exists : {false, true, false}) {
    const std::string name = exists ? "there.txt" : "free" + std::to_string(++round) + ".txt";
    if (exists) WriteFile(At(name), "old");
    AtomicFile::Options options;
    options.unnamed = GetParam();
    options.nameWasTaken = taken;
    AtomicFile file;
    ASSERT_EQ(AtomicFile::Create(folder_, name, options, file), RAR_SUCCESS);
    ASSERT_EQ(file.Write("new", 3), RAR_SUCCESS);
    ASSERT_EQ(file.Commit(0644, std::nullopt), RAR_SUCCESS);
    EXPECT_EQ(*taken, exists) << name;
    EXPECT_EQ(ReadFile(At(name)), "new");
  }
}

TEST_P(AtomicFileTest, AFolderOrAnImpossibleNameRefusesTheFileAndLeavesNothing) {
  ASSERT_EQ(mkdir(At("dir").c_str(), 0755), 0);
  WriteFile(At("dir/inside.txt"), "kept");
  EXPECT_EQ(Put("dir", "x"), RAR_CREATE_ERROR);
  EXPECT_TRUE(S_ISDIR(ModeOf(At("dir"))));
  EXPECT_EQ(ReadFile(At("dir/inside.txt")), "kept") << "the folder was not put back under its name";
  // 300 bytes is over the 255 that common Linux file systems allow in one name.
  EXPECT_EQ(Put(std::string(300, 'n'), "x"), RAR_CREATE_ERROR);
}

TEST_P(AtomicFileTest, ModesAreSetUnlessTheFileWasMadeWithThemExactly) {
  // The umask belongs to the whole process, so it is saved here and put back at the end. 022 takes
  // nothing from 0750, which is why the first file can truly be made with its exact mode.
  const mode_t umaskNow = umask(022);
  AtomicFile file;
  ASSERT_EQ(Begin("exact", file, 0750, true), RAR_SUCCESS);
  ASSERT_EQ(file.Commit(0750, std::nullopt), RAR_SUCCESS);
  EXPECT_EQ(ModeOf(At("exact")) & 07777, 0750u);
  AtomicFile other;
  // Made exactly as 0600 but committed as 0644: the modes differ, so Commit has to set the new one
  // even though exact was given.
  ASSERT_EQ(Begin("other", other, 0600, true), RAR_SUCCESS);
  ASSERT_EQ(other.Commit(0644, std::nullopt), RAR_SUCCESS);
  EXPECT_EQ(ModeOf(At("other")) & 07777, 0644u);
  // The umask took bits the caller did not know of: Commit puts them on.
  umask(077);
  AtomicFile masked;
  // Under umask 077 a file asked for as 0644 is made as 0600. Passing false for exact says that
  // the mode on disk may differ, so Commit cannot skip setting it although both calls name 0644.
  ASSERT_EQ(Begin("masked", masked, 0644, false), RAR_SUCCESS);
  ASSERT_EQ(masked.Commit(0644, std::nullopt), RAR_SUCCESS);
  EXPECT_EQ(ModeOf(At("masked")) & 07777, 0644u);
  umask(umaskNow);
}

INSTANTIATE_TEST_SUITE_P(BothWays, AtomicFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

}  // namespace
}  // namespace unrar
