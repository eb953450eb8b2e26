// What the header says about an entry's data, held against the data: every
// checksum it stores must match, and data of unknown size is decoded to
// its end (never written as an empty file). Each row is an archive the
// writer makes and the result extracting it gives, with what is left behind.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ModuleRun.h"
#include "RarLibrary.h"
#include "RarWriter.h"
#include "ScratchDir.h"

namespace unrar {
namespace {

using rarwriter::Entry;
using rarwriter::HashKind;

// Writes an archive with one text entry whose header can be made to disagree with its data, then
// runs RAR_EXTRACT and RAR_TEST over it and expects the same result from both. Each Row picks the
// format, compression and checksums, and its lie function alters the entry's forced fields before
// the archive is written. After that the extraction folder must hold the complete file on success
// and nothing on failure.
struct Row {
  const char* what;
  bool rar5;
  bool compress;
  HashKind hash;
  void (*lie)(rarwriter::Forced&);
  int result;  // of RAR_EXTRACT, and of RAR_TEST
};

// Lets GoogleTest print a failing row by its description instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& r) { return out << r.what; }

class EntryChecks : public ::testing::TestWithParam<Row> {};

TEST_P(EntryChecks, ExtractAndTestGiveTheSameVerdict) {
  const Row& row = GetParam();
  test::ScratchDir dir;
  std::string text;
  // The lines repeat every 37, so the text compresses well while still filling tens of kilobytes.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i % 37) + " of the text\n";
  Entry entry = Entry::File("f.txt", text);
  entry.hash = row.hash;
  // Must come before the write, because the entry is copied into the list given to WriteArchive.
  row.lie(entry.forced);
  rarwriter::ArchiveOptions options;
  options.format = row.rar5 ? rarwriter::Format::Rar5 : rarwriter::Format::Rar4;
  options.compress = row.compress;
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "a.rar", options, {entry}, &error)) << error;

  // Each operation gets its own destination, so whatever the test run does cannot affect the
  // snapshot of the extraction folder.
  for (const int operation : {RAR_EXTRACT, RAR_TEST}) {
    const std::string dest = dir / (operation == RAR_EXTRACT ? "x" : "t");
    const test::RunOutcome run = test::RunArchive(dir / "a.rar", operation, dest);
    ASSERT_EQ(run.entries.size(), 1u) << run.Describe();
    EXPECT_EQ(run.entries[0].result, row.result) << run.Describe();
  }
  const std::vector<std::string> expectedFiles =
      row.result == RAR_SUCCESS ? std::vector<std::string>{"f.txt"} : std::vector<std::string>{};
  std::vector<std::string> files;
  for (const auto& [name, what] : test::Snapshot(dir / "x")) files.push_back(name);
  EXPECT_EQ(files, expectedFiles) << "a refused entry leaves no file";
  if (row.result == RAR_SUCCESS) {
    // Compared inside EXPECT_TRUE so that a mismatch does not print both long texts. For the rows
    // of unknown size this shows that decoding reached the real end.
    EXPECT_TRUE(test::ReadFile(dir / "x/f.txt") == text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Module, EntryChecks,
    ::testing::Values(
        Row{"rar5 both checksums right", true, true, HashKind::Both, [](rarwriter::Forced&) {}, RAR_SUCCESS},
        Row{"rar5 CRC32 wrong beside a right BLAKE2sp", true, true, HashKind::Both,
            [](rarwriter::Forced& f) { f.badDataCrc = true; }, RAR_BAD_DATA},
        Row{"rar5 BLAKE2sp wrong beside a right CRC32", true, true, HashKind::Both,
            [](rarwriter::Forced& f) { f.badHash = true; }, RAR_BAD_DATA},
        Row{"rar5 size unknown without checksum", true, true, HashKind::None,
            [](rarwriter::Forced& f) { f.unknownSize = true; }, RAR_SUCCESS},
        Row{"rar5 size unknown with CRC32", true, true, HashKind::Crc32,
            [](rarwriter::Forced& f) { f.unknownSize = true; }, RAR_SUCCESS},
        Row{"rar5 size unknown, CRC32 wrong", true, true, HashKind::Crc32,
            [](rarwriter::Forced& f) { f.unknownSize = f.badDataCrc = true; }, RAR_BAD_DATA},
        Row{"rar5 stored, size unknown", true, false, HashKind::Crc32,
            [](rarwriter::Forced& f) { f.unknownSize = true; }, RAR_SUCCESS},
        Row{"rar4 size unknown", false, true, HashKind::Crc32,
            [](rarwriter::Forced& f) { f.unpackedSize = UINT64_MAX; }, RAR_SUCCESS}),
    [](const auto& info) {
      std::string name;
      // Test names allow only letters, digits and underscores, so "rar5 size unknown, CRC32 wrong"
      // becomes rar5_size_unknown__CRC32_wrong.
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
}  // namespace unrar
