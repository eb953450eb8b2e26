// The entry points' contract beyond walking: parameters, modes, the smaller
// header record and the comment buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ModuleListing.h"
#include "EntryPoints.h"
#include "TempDir.h"

namespace unrar_test {
namespace {

// Checks how the module's entry points answer wrong or unusual calls: failed opens, null handles,
// operations that list mode refuses, the smaller header record and reads past the end. A test
// fills an open record with OpenRecord, passes it to RAROpenArchiveEx and keeps the result in a
// Handle, which closes a non-null value on leaving scope, even when an ASSERT returns early. A
// Handle must not be copied, or both copies would close the same value.
struct Handle {
  RAR_HANDLE value = nullptr;
  ~Handle() {
    if (value) RARCloseArchive(value);
  }
};

// ArcName only points into the caller's string, so that string must outlive the use of the record.
// The rest is zeroed so that fields a test does not set hold no stray values.
RAROpenArchiveDataEx OpenRecord(const std::string& path, unsigned mode = RAR_OM_LIST) {
  RAROpenArchiveDataEx data;
  std::memset(&data, 0, sizeof data);
  data.ArcName = path.c_str();
  data.OpenMode = mode;
  return data;
}

TEST(EntryPoints, OpenFailuresHaveTheirOwnResults) {
  struct Case {
    std::string path;
    unsigned mode;
    int result;
  };
  const test_support::TempDir scratch;
  const std::string text = scratch / "notes.rar";
  {
    std::FILE* file = std::fopen(text.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("Plain text that only looks like an archive by its name.\n", file);
    std::fclose(file);
  }
  // The smallest RAR 1.3/1.4 archive: its marker and a main header with nothing after it.
  const std::string old = scratch / "old.rar";
  {
    std::FILE* file = std::fopen(old.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The length is explicit because the marker contains zero bytes, where fputs would stop;
    // binary mode keeps the seven bytes exactly as given.
    std::fwrite("RE~^\x07\x00\x00", 1, 7, file);
    std::fclose(file);
  }
  const Case cases[] = {
      {scratch / "does-not-exist.rar", RAR_OM_LIST, RAR_OPEN_ERROR},
      {"", RAR_OM_LIST, RAR_OPEN_ERROR},
      {scratch.Path(), RAR_OM_LIST, RAR_OPEN_ERROR},  // a folder
      {text, RAR_OM_LIST, RAR_UNKNOWN_FORMAT},
      {old, RAR_OM_LIST, RAR_OLD_FORMAT},
      {old, RAR_OM_EXTRACT, RAR_OLD_FORMAT},
  };
  for (const Case& c : cases) {
    RAROpenArchiveDataEx data = OpenRecord(c.path, c.mode);
    Handle handle{RAROpenArchiveEx(&data)};
    EXPECT_EQ(handle.value, nullptr) << c.path;
    EXPECT_EQ(data.OpenResult, static_cast<unsigned>(c.result)) << c.path;
  }
  EXPECT_EQ(RAROpenArchiveEx(nullptr), nullptr);
}

// ListModeOnlySkips opens the same fixture in list mode, so mode 7 alone accounts for the refusal
// here.
TEST(EntryPoints, UnknownOpenModeIsRefusedForAGoodArchive) {
  const std::string path = Fixture("test_read_format_rar.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  RAROpenArchiveDataEx data = OpenRecord(path, 7);
  Handle handle{RAROpenArchiveEx(&data)};
  EXPECT_EQ(handle.value, nullptr);
  EXPECT_EQ(data.OpenResult, static_cast<unsigned>(RAR_BAD_PARAMETER));
}

// The records are left uninitialised on purpose of the check: the null handle alone must decide
// the result.
TEST(EntryPoints, NullHandleIsRefused) {
  RARHeaderDataEx ex;
  RARHeaderData small;
  EXPECT_EQ(RARReadHeaderEx(nullptr, &ex), RAR_BAD_PARAMETER);
  EXPECT_EQ(RARReadHeader(nullptr, &small), RAR_BAD_PARAMETER);
  EXPECT_EQ(RARProcessFile(nullptr, RAR_SKIP, nullptr, nullptr), RAR_BAD_PARAMETER);
  EXPECT_EQ(RARCloseArchive(nullptr), RAR_BAD_PARAMETER);
}

TEST(EntryPoints, ListModeOnlySkips) {
  std::string path = Fixture("test_read_format_rar.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  RAROpenArchiveDataEx data = OpenRecord(path);
  Handle handle{RAROpenArchiveEx(&data)};
  ASSERT_NE(handle.value, nullptr);
  EXPECT_EQ(RARProcessFile(handle.value, RAR_SKIP, nullptr, nullptr), RAR_BAD_PARAMETER);  // no header read yet
  auto header = std::make_unique<RARHeaderDataEx>();
  ASSERT_EQ(RARReadHeaderEx(handle.value, header.get()), RAR_SUCCESS);
  // A refused operation must not use up the current entry: after these three, the skip below still
  // succeeds on the same header.
  EXPECT_EQ(RARProcessFile(handle.value, RAR_EXTRACT, "/tmp", nullptr), RAR_BAD_PARAMETER);
  EXPECT_EQ(RARProcessFile(handle.value, RAR_TEST, nullptr, nullptr), RAR_BAD_PARAMETER);
  EXPECT_EQ(RARProcessFile(handle.value, 99, nullptr, nullptr), RAR_BAD_PARAMETER);
  EXPECT_EQ(RARProcessFile(handle.value, RAR_SKIP, nullptr, nullptr), RAR_SUCCESS);
  // Reading on without skipping moves on just the same.
  ASSERT_EQ(RARReadHeaderEx(handle.value, header.get()), RAR_SUCCESS);
  EXPECT_STREQ(header->FileName, "testlink");
  ASSERT_EQ(RARReadHeaderEx(handle.value, header.get()), RAR_SUCCESS);
  EXPECT_STREQ(header->FileName, "testdir/test.txt");
}

TEST(EntryPoints, SmallRecordCarriesTheSameEntry) {
  std::string path = Fixture("test_read_format_rar5_stored_manyfiles.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  RAROpenArchiveDataEx data = OpenRecord(path);
  Handle handle{RAROpenArchiveEx(&data)};
  ASSERT_NE(handle.value, nullptr);
  auto header = std::make_unique<RARHeaderData>();
  // Zeroing first makes the CmtBuf check meaningful: the field is known to be null before the
  // call, so null afterwards means nothing was written there.
  std::memset(header.get(), 0, sizeof *header);
  ASSERT_EQ(RARReadHeader(handle.value, header.get()), RAR_SUCCESS);
  EXPECT_STREQ(header->FileName, "make_uue.tcl");
  EXPECT_EQ(header->UnpSize, 405u);
  EXPECT_EQ(header->PackSize, 405u);
  EXPECT_EQ(header->FileCRC, 0x49478adcu);
  EXPECT_EQ(header->FileAttr, 0100755u);
  EXPECT_EQ(header->CmtBuf, nullptr);  // the caller's field is left alone
}

// The listing first proves that the archive holds one entry. A second handle then reads that entry
// and asks three times more, so the end result has to repeat rather than turn into an error or
// restart the walk.
TEST(EntryPoints, WalkEndsForGoodAndStaysEnded) {
  std::string path = Fixture("test_read_format_rar_noeof.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  Listing listing = ListWithModule(path);
  ASSERT_EQ(listing.entries.size(), 1u);
  RAROpenArchiveDataEx data = OpenRecord(path);
  Handle handle{RAROpenArchiveEx(&data)};
  auto header = std::make_unique<RARHeaderDataEx>();
  ASSERT_EQ(RARReadHeaderEx(handle.value, header.get()), RAR_SUCCESS);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RARReadHeaderEx(handle.value, header.get()), RAR_END_OF_ARCHIVE);
}

}  // namespace
}  // namespace unrar_test
