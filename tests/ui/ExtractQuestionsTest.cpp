// Extract All's questions on the headless backend, through the real module:
// a file already in the folder (Replace, Skip, Replace all, Skip all,
// Cancel) and a damaged entry (Continue or Stop).
#include <fstream>
#include <string>
#include <vector>

#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

using ExtractQuestions = MainDialogTest;

constexpr const char* kExists = "File Already There";
constexpr const char* kDamaged = "Damaged Entry";

// Gathers the question texts of one run in the order the windows came up. It must outlive
// RunMainDialog, because the queued steps hold a reference to it.
struct Asked {
  std::vector<std::string> texts;
};

// A step that answers the question window with this caption by its button.
platform::HeadlessBackend::Step Answer(const char* caption, int button, Asked& asked) {
  // Caption and button are copied, since the step runs long after Answer has returned; only the
  // record is shared with the test.
  return [caption, button, &asked] {
    HWND dialog = platform::FindTopLevel(caption);
    // The assertion leaves only this step, before a null window is used. The test itself goes on,
    // and its later count of texts comes up one short.
    ASSERT_NE(dialog, nullptr) << caption << " not shown";
    // Read first: once the button has been clicked, the window and its text go away.
    asked.texts.push_back(GetDlgItem(dialog, IDC_QUESTION_TEXT)->text.str());
    platform::PostButtonClick(GetDlgItem(dialog, button));
  };
}

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  // Creates missing parents, so "dir/b.txt" can go straight into an empty folder.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

struct OverwriteCase {
  const char* what;
  std::vector<int> buttons;  // clicked in turn, one per question
  std::vector<std::string> tree;
  size_t messages;
};

TEST_F(ExtractQuestions, ExistingFilesAreReplacedOrKeptAsAnsweredForTheRestOfTheExtraction) {
  const std::string archive = WriteArchive(
      "four.rar", {rarwriter::Entry::File("a.txt", "new a"), rarwriter::Entry::Directory("dir"),
                   rarwriter::Entry::File("dir/b.txt", "new b"), rarwriter::Entry::File("fresh.txt", "new f"),
                   rarwriter::Entry::File("c.txt", "new c"), rarwriter::Entry::File("d.txt", "new d")});
  // The questions follow archive order: a.txt, dir/b.txt, c.txt, d.txt. The directory and
  // fresh.txt raise none. So Skip, Replace, Skip, Replace leaves a.txt and c.txt old, and makes
  // dir/b.txt and d.txt new.
  const std::vector<OverwriteCase> cases = {
      {"one by one", {IDC_SKIP, IDC_REPLACE, IDC_SKIP, IDC_REPLACE},
       {"a.txt=old", "c.txt=old", "d.txt=new d", "dir/", "dir/b.txt=new b", "fresh.txt=new f"}, 0},
      {"skip all at the second", {IDC_REPLACE, IDC_SKIP_ALL},
       {"a.txt=new a", "c.txt=old", "d.txt=old", "dir/", "dir/b.txt=old", "fresh.txt=new f"}, 0},
      {"replace all at once", {IDC_REPLACE_ALL},
       {"a.txt=new a", "c.txt=new c", "d.txt=new d", "dir/", "dir/b.txt=new b", "fresh.txt=new f"}, 0},
      // Cancel ends it there, with the cancel message; what was written stays.
      {"cancel", {IDC_REPLACE, IDCANCEL},
       {"a.txt=new a", "c.txt=old", "d.txt=old", "dir/", "dir/b.txt=old"}, 1},
  };
  int run = 0;
  for (const OverwriteCase& c : cases) {
    const std::filesystem::path out = NewFolder("out" + std::to_string(run++));
    // Only fresh.txt is left out, to show that a file with no rival on disk is written even after
    // Skip all.
    for (const char* name : {"a.txt", "dir/b.txt", "c.txt", "d.txt"}) WriteFile(out / name, "old");
    // The backend collects boxes over all the cases, so each case counts just what it adds.
    const size_t before = Backend().MessageBoxes().size();
    Asked asked;
    Backend().AnswerOpenFile(archive);
    Backend().AnswerFolder(out.string());
    Then([] { Click(IDC_LOAD); });
    Then([] { Click(IDC_EXTRACT); });
    // One step per expected question, which tests the number of questions as well: were one fewer
    // asked, the next step would find no window with that caption.
    for (int button : c.buttons) Then(Answer(kExists, button, asked));
    Then([] { PressEscape(); });
    RunMainDialog();
    EXPECT_EQ(Tree(out), c.tree) << c.what;
    EXPECT_EQ(asked.texts.size(), c.buttons.size()) << c.what;
    EXPECT_EQ(Backend().MessageBoxes().size() - before, c.messages) << c.what;
  }
  // Reads the last box of the whole loop, so the cancel case has to stay last in the table.
  EXPECT_EQ(Backend().MessageBoxes().back().text,
            "Extracting \"four.rar\" was cancelled; dir/b.txt was not written.");
}

TEST_F(ExtractQuestions, TheQuestionNamesTheEntryAndTheFileOnDisk) {
  const std::string archive = WriteArchive("one.rar", Files({{"docs/read me.txt", "new"}}));
  const std::filesystem::path out = NewFolder("out");
  WriteFile(out / "docs" / "read me.txt", "old");
  Asked asked;
  Backend().AnswerOpenFile(archive);
  Backend().AnswerFolder(out.string());
  Then([] { Click(IDC_LOAD); });
  Then([] { Click(IDC_EXTRACT); });
  Then(Answer(kExists, IDC_SKIP, asked));
  Then([] { PressEscape(); });
  RunMainDialog();
  ASSERT_EQ(asked.texts.size(), 1u);
  // The entry is named with the archive's forward slashes, the file on disk by its full native
  // path.
  EXPECT_EQ(asked.texts[0], "\"docs/read me.txt\" is already there:\n" + (out / "docs" / "read me.txt").string() +
                                "\n\nReplace it with the one from the archive?");
}

TEST_F(ExtractQuestions, AfterADamagedEntryContinueWritesTheRestAndStopEndsThere) {
  rarwriter::Entry bad = rarwriter::Entry::File("b.txt", "bravo");
  // Only the middle entry fails its check; whether c.txt appears then tells if extraction went
  // past the damage.
  bad.forced.badDataCrc = true;
  const std::string archive = WriteArchive(
      "spoilt.rar", {rarwriter::Entry::File("a.txt", "alpha"), bad, rarwriter::Entry::File("c.txt", "charlie")});
  struct DamageCase {
    int button;
    std::vector<std::string> tree;
    std::string message;
  };
  // The Stop button has the id IDCANCEL. Stopping keeps a.txt, written before the damage, and
  // turns the closing message from a summary into an error.
  const std::vector<DamageCase> cases = {
      {IDC_CONTINUE, {"a.txt=alpha", "c.txt=charlie"},
       "Extracted \"spoilt.rar\" except 1 damaged entry, which was not written:\n\nb.txt"},
      {IDCANCEL, {"a.txt=alpha"},
       "Could not extract \"spoilt.rar\": entry b.txt is damaged."},
  };
  int run = 0;
  for (const DamageCase& c : cases) {
    const std::filesystem::path out = NewFolder("out" + std::to_string(run++));
    Asked asked;
    Backend().AnswerOpenFile(archive);
    Backend().AnswerFolder(out.string());
    Then([] { Click(IDC_LOAD); });
    Then([] { Click(IDC_EXTRACT); });
    Then(Answer(kDamaged, c.button, asked));
    Then([] { PressEscape(); });
    RunMainDialog();
    EXPECT_EQ(Tree(out), c.tree);
    ASSERT_EQ(asked.texts.size(), 1u);
    EXPECT_EQ(asked.texts[0],
              "The entry \"b.txt\" is damaged and was not written.\n\nContinue with the entries after it, or stop here?");
    // Calling back() on an empty list is undefined, so a missing box has to end the test here.
    ASSERT_FALSE(Backend().MessageBoxes().empty());
    EXPECT_EQ(Backend().MessageBoxes().back().text, c.message);
  }
}

}  // namespace
