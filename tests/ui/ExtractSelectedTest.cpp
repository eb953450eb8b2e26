// Extract Selected... from the system menu on the headless backend, through
// the real module: which entries the selected rows take (a folder what
// lies below it, a solid archive's later entry alone, an entry split over
// volumes whole).
#include <string>
#include <vector>

#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

using ExtractSelected = MainDialogTest;
using rarwriter::ArchiveOptions;
using rarwriter::Entry;

struct SelectionCase {
  const char* what;
  std::vector<Entry> entries;
  ArchiveOptions options;
  std::string archiveName;  // the volume to load, when not "x.rar"
  std::vector<std::string> selected;
  std::vector<std::string> tree;
};

TEST_F(ExtractSelected, TheSelectedRowsTakeTheirEntriesAndWhatLiesBelowAFolder) {
  const std::string text = "the quick brown fox jumps over the lazy dog; ";
  std::string repeated;
  for (int i = 0; i < 40; ++i) repeated += text + std::to_string(i % 7);
  ArchiveOptions solid;
  solid.compress = true;
  solid.solid = true;
  ArchiveOptions volumes;
  volumes.volumeSize = 600;
  const std::vector<SelectionCase> cases = {
      {"a folder and a file",
       {Entry::File("a.txt", "a"), Entry::Directory("docs"), Entry::File("docs/x.txt", "x"), Entry::Directory("docs/sub"),
        Entry::File("docs/sub/y.txt", "y"), Entry::File("docs2/z.txt", "z"), Entry::File("b.txt", "b")},
       {}, "", {"docs", "b.txt"},
       {"b.txt=b", "docs/", "docs/sub/", "docs/sub/y.txt=y", "docs/x.txt=x"}},
      // The entries before it are decoded (its matches reach into them), not written.
      {"a solid archive's last entry",
       {Entry::File("a.txt", repeated), Entry::File("b.txt", repeated + "b"), Entry::File("c.txt", "c" + repeated)},
       solid, "", {"c.txt"}, {"c.txt=c" + repeated}},
      {"an entry over three volumes",
       {Entry::File("small.txt", "s"), Entry::File("big.txt", std::string(1500, 'x'))},
       volumes, "x.part1.rar", {"big.txt"}, {"big.txt=" + std::string(1500, 'x')}},
  };
  // The rows whose names are these, as the user's clicks would select them.
  const auto select = [this](const std::vector<std::string>& names) {
    const RowList rows = Rows();
    std::vector<int> selected;
    for (size_t i = 0; i < rows.size(); ++i)
      for (const std::string& name : names)
        if (rows[i].name == name) selected.push_back(static_cast<int>(i));
    ASSERT_EQ(selected.size(), names.size());
    Backend().SelectRows(List(), selected);
  };
  int run = 0;
  for (const SelectionCase& c : cases) {
    const std::filesystem::path folder = NewFolder("case" + std::to_string(run++));
    std::string error;
    ASSERT_TRUE(rarwriter::WriteArchive((folder / "x.rar").string(), c.options, c.entries, &error)) << error;
    const std::filesystem::path out = NewFolder("out" + std::to_string(run));
    Backend().AnswerOpenFile((folder / (c.archiveName.empty() ? "x.rar" : c.archiveName)).string());
    Backend().AnswerFolder(out.string());
    Then([] { Click(IDC_LOAD); });
    Then([&] {
      select(c.selected);
      PostMessage(Main(), WM_SYSCOMMAND, IDM_EXTRACT_SELECTED, 0);
    });
    Then([] { PressEscape(); });
    const size_t before = Backend().MessageBoxes().size();
    RunMainDialog();
    EXPECT_EQ(Tree(out), c.tree) << c.what;
    EXPECT_EQ(Backend().MessageBoxes().size(), before) << c.what;
  }
}

TEST_F(ExtractSelected, WithNothingSelectedItSaysHowToSelectAndAsksNoFolder) {
  Backend().AnswerOpenFile(WriteArchive("x.rar", Files({{"a.txt", "a"}})));
  Then([] { Click(IDC_LOAD); });
  Then([] { PostMessage(Main(), WM_SYSCOMMAND, IDM_EXTRACT_SELECTED, 0); });
  Then([] { PressEscape(); });
  RunMainDialog();
  ASSERT_EQ(Backend().MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend().MessageBoxes()[0].text,
            "Select the entries to extract first: click them in the list (Shift and Ctrl add to the choice).");
  EXPECT_TRUE(Backend().FolderRequests().empty());
}

}  // namespace
