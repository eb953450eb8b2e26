// Test Archive from the system menu on the headless backend, through the
// real module: what it says, and that it writes nothing.
#include <string>
#include <vector>

#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

using TestArchive = MainDialogTest;
using rarwriter::Entry;

Entry Damaged(const std::string& name) {
  Entry entry = Entry::File(name, "damaged " + name);
  entry.forced.badDataCrc = true;
  return entry;
}

struct TestCase {
  const char* what;
  std::vector<Entry> entries;  // empty: nothing loaded
  std::string message;
  UINT icon;
};

TEST_F(TestArchive, SaysAllEntriesAreIntactOrNamesEachDamagedOne) {
  const std::vector<TestCase> cases = {
      {"intact", {Entry::Directory("d"), Entry::File("d/a.txt", "alpha"), Entry::File("b.txt", "bravo")},
       "All 3 entries of \"tested.rar\" are intact.", MB_ICONINFORMATION},
      {"one entry", {Entry::File("a.txt", "alpha")}, "The only entry of \"tested.rar\" is intact.", MB_ICONINFORMATION},
      // The entries after a damaged one are tested too.
      {"two damaged", {Entry::File("a.txt", "alpha"), Damaged("b.txt"), Entry::File("c.txt", "x"), Damaged("d.txt")},
       "Tested \"tested.rar\": 2 entries are damaged:\n\nb.txt\nd.txt", MB_ICONWARNING},
      {"nothing loaded", {}, "No archive is loaded: load one first.", MB_ICONWARNING},
  };
  int run = 0;
  for (const TestCase& c : cases) {
    const std::filesystem::path folder = NewFolder("case" + std::to_string(run++));
    const std::string archive = (folder / "tested.rar").string();
    std::string error;
    ASSERT_TRUE(c.entries.empty() || rarwriter::WriteArchive(archive, {}, c.entries, &error)) << error;
    const size_t before = Backend().MessageBoxes().size();
    if (!c.entries.empty()) {
      Backend().AnswerOpenFile(archive);
      Then([] { Click(IDC_LOAD); });
    }
    Then([] { PostMessage(Main(), WM_SYSCOMMAND, IDM_TEST_ARCHIVE, 0); });
    Then([] { PressEscape(); });
    RunMainDialog();
    ASSERT_EQ(Backend().MessageBoxes().size(), before + 1) << c.what;
    const platform::MessageBoxRequest& box = Backend().MessageBoxes().back();
    EXPECT_EQ(box.text, c.message) << c.what;
    EXPECT_EQ(box.type, c.icon | MB_OK) << c.what;
    // Nothing is written: the archive is all the folder holds.
    EXPECT_EQ(Tree(folder).size(), c.entries.empty() ? 0u : 1u) << c.what;
  }
}

}  // namespace
