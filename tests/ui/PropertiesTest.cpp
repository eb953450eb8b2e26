// Properties from the system menu on the headless backend, through the real
// module: the archive's kind, what it holds and its comment.
#include <string>
#include <vector>

#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

using Properties = MainDialogTest;
using rarwriter::ArchiveOptions;
using rarwriter::Entry;

// The text holds the words PACKED and RATIO where the test later fills in figures from the run;
// unpacked is the sum of the file sizes and serves as the divisor for the ratio.
struct PropertiesCase {
  const char* what;
  ArchiveOptions options;
  std::vector<Entry> entries;
  std::string text;
  uint64_t unpacked;
};

TEST_F(Properties, NameTheArchivesKindWhatItHoldsAndItsComment) {
  ArchiveOptions marked;
  marked.compress = true;
  marked.solid = true;
  marked.locked = true;
  marked.recoveryRecord = true;
  marked.comment = "Made for the test.\nSecond line.";
  ArchiveOptions locked;
  locked.format = rarwriter::Format::Rar4;
  locked.password = "secret";
  locked.encryptEveryFile = true;
  const std::string text(3000, 't');
  const std::vector<PropertiesCase> cases = {
      {"RAR 5.0, solid, locked, with a recovery record and a comment", marked,
       {Entry::Directory("d"), Entry::File("d/a.txt", text), Entry::File("b.txt", text)},
       "Archive: x.rar\nFormat: RAR 5.0\nSolid: yes\nVolumes: one file\nEncrypted: no\nRecovery record: yes\n"
       "Locked: yes\nEntries: 3 (1 folder)\nPacked: PACKED bytes\nUnpacked: 6000 bytes\nRatio: RATIO\n\n"
       "Comment:\nMade for the test.\nSecond line.", 6000},
      {"RAR 4 with every file encrypted", locked, {Entry::File("a.txt", "alpha"), Entry::File("b.txt", "bravo")},
       "Archive: x.rar\nFormat: RAR 1.5 to 4.x\nSolid: no\nVolumes: one file\nEncrypted: every file\n"
       "Recovery record: no\nLocked: no\nEntries: 2 (0 folders)\nPacked: PACKED bytes\nUnpacked: 10 bytes\n"
       "Ratio: RATIO\n\nComment:\n(none)", 10},
  };
  int run = 0;
  for (const PropertiesCase& c : cases) {
    // Both archives are called x.rar, because the expected text names them so; a folder for each
    // case keeps them apart.
    const std::filesystem::path folder = NewFolder("case" + std::to_string(run++));
    std::string error;
    ASSERT_TRUE(rarwriter::WriteArchive((folder / "x.rar").string(), c.options, c.entries, &error)) << error;
    std::string shown;
    Backend().AnswerOpenFile((folder / "x.rar").string());
    Then([] { Click(IDC_LOAD); });
    // The command is posted, so this step can return and the next one runs while the Properties
    // window is open.
    Then([] { PostMessage(Main(), WM_SYSCOMMAND, IDM_PROPERTIES, 0); });
    Then([&] {
      HWND window = platform::FindTopLevel("Properties");
      ASSERT_NE(window, nullptr);
      shown = GetDlgItem(window, IDC_QUESTION_TEXT)->text.str();
      platform::PostButtonClick(GetDlgItem(window, IDOK));
    });
    Then([] { PressEscape(); });
    RunMainDialog();
    // The packed total depends on the coder: read back, and the ratio checked against it.
    std::string expected = c.text;
    // Eight is the length of "Packed: ". The search minds case, so the "packed: " inside
    // "Unpacked: " cannot match. The figure runs up to the space before "bytes".
    const size_t packedAt = shown.find("Packed: ") + 8;
    const std::string packed = shown.substr(packedAt, shown.find(' ', packedAt) - packedAt);
    expected.replace(expected.find("PACKED"), 6, packed);
    // Tenths of a percent, with half the divisor added so that the integer division rounds to
    // nearest. For 100 packed of 6000 unpacked bytes: (100000 + 3000) / 6000 = 17, written "1.7
    // %".
    const uint64_t tenths = (std::stoull(packed) * 1000 + c.unpacked / 2) / c.unpacked;
    expected.replace(expected.find("RATIO"), 5, std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " %");
    EXPECT_EQ(shown, expected) << c.what;
    // The packed figure was copied from the window into the expected text, so the comparison above
    // would accept a zero; this check does not.
    EXPECT_GT(std::stoull(packed), 0u) << c.what;
  }
}

}  // namespace

namespace {

using EntryDetailsWindow = MainDialogTest;

// Through a sorted list: the row's place maps to its own entry.
TEST_F(EntryDetailsWindow, ShowsTheSelectedRowsHeaderFields) {
  // The archive holds b, a, c. Sorted by name, row 1 is b.txt, while index 1 in the archive is
  // a.txt, so a lookup that took the row for an archive index would show the wrong entry.
  rarwriter::Entry file = rarwriter::Entry::File("b.txt", "bravo");
  file.mtime = 1700000000;
  // Octal for a regular file with rw-r-----; the window shows the same digits without the leading
  // zero that marks octal in C++.
  file.attributes = 0100640;
  const std::string path = WriteArchive("d.rar", {file, rarwriter::Entry::File("a.txt", "alpha"),
                                                  rarwriter::Entry::File("c.txt", "charlie")});
  std::string shown;
  Backend().AnswerOpenFile(path);
  Then([] { Click(IDC_LOAD); });
  Then([] { platform::PostColumnClick(List(), 0); });
  Then([&] {
    ASSERT_EQ(Rows()[1].name, "b.txt");
    // Selection goes by the row's place on screen, hence the check just before that b.txt really
    // stands in row 1.
    Backend().SelectRows(List(), {1});
    PostMessage(Main(), WM_SYSCOMMAND, IDM_ENTRY_DETAILS, 0);
  });
  Then([&] {
    HWND window = platform::FindTopLevel("Entry Details");
    ASSERT_NE(window, nullptr);
    shown = GetDlgItem(window, IDC_QUESTION_TEXT)->text.str();
    platform::PostButtonClick(GetDlgItem(window, IDOK));
  });
  Then([] { PressEscape(); });
  RunMainDialog();
  EXPECT_EQ(shown,
            "Name: b.txt\nKind: file\nSize: 5 bytes (5 packed)\nModified: 2023-11-14 22:13:20 UTC\n"
            "Attributes: 100640 (octal mode)\nCRC32: 099BB889\nMethod: stored\nEncrypted: no\n"  // zlib.crc32(b"bravo")
            "Solid: no\nContinues from another volume: no\nContinues in another volume: no");
}

}  // namespace
