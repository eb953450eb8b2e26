// The progress window of Extract All on the headless backend, which pumps
// at every report of the module: what it shows, and Cancel.
#include <string>
#include <vector>

#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

using ExtractProgressWindow = MainDialogTest;

// Looks the window up again on every call, because it exists only while an extraction runs. The
// result is null at other times, and the callbacks have to check for that.
HWND ProgressWindow() { return platform::FindTopLevel("Extracting"); }

// One report as the user would see it, copied out because the window has closed by the time the
// checks run.
struct Seen {
  std::string entry;
  int position;
  std::string amount;
  bool ownerEnabled;
  int workers;
};

TEST_F(ExtractProgressWindow, FollowsTheEntriesOverADisabledMainWindowAndGoesAway) {
  const std::string path = WriteArchive(
      "five.rar", Files({{"a.txt", "aaaa"}, {"b.txt", "bbbb"}, {"c.txt", "cccc"}, {"d.txt", "dddd"}}));
  const std::filesystem::path out = NewFolder("out");
  std::vector<Seen> seen;
  Backend().WhileWorking([&] {
    // The callback can also run when no such window is up; those calls are passed over.
    if (HWND window = ProgressWindow()) {
      seen.push_back({GetDlgItem(window, IDC_PROGRESS_ENTRY)->text.str(), GetDlgItem(window, IDC_PROGRESS_BAR)->position,
                      GetDlgItem(window, IDC_PROGRESS_AMOUNT)->text.str(), IsWindowEnabled(Main()) != FALSE,
                      platform::RunningWorkers()});
      EXPECT_EQ(GetDlgItem(window, IDC_PROGRESS_ARCHIVE)->text, "five.rar");
      EXPECT_EQ(GetDlgItem(window, IDC_PROGRESS_BAR)->kind, platform::WindowKind::ProgressBar);
    }
    return false;
  });
  EXPECT_TRUE(MessagesOf(path, out.string()).empty());
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=aaaa", "b.txt=bbbb", "c.txt=cccc", "d.txt=dddd"}));
  ASSERT_GE(seen.size(), 4u);
  std::vector<std::string> entries;
  // An entry may report more than once, so repeats in a row are folded into one name before the
  // order is compared.
  for (const Seen& s : seen)
    if (entries.empty() || entries.back() != s.entry) entries.push_back(s.entry);
  EXPECT_EQ(entries, (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].position, seen[i - 1].position);
  // Four of 16 bytes are done, a quarter, which the bar shows as 2500: its full range is 10000.
  // Index 1 also means that a.txt made just one report before b.txt began.
  EXPECT_EQ(seen[1].position, 2500);  // b.txt starts a quarter of the way through
  // The two escaped bytes are a no-break space in UTF-8, which keeps the number and the percent
  // sign on one line.
  EXPECT_EQ(seen[1].amount, "4 bytes of 16 bytes, 25\xC2\xA0%");
  for (const Seen& s : seen) {
    EXPECT_FALSE(s.ownerEnabled);
    EXPECT_EQ(s.workers, 1);  // the extraction runs on a worker while the window shows it
  }
  // The worker has finished by the time the dialog has closed.
  EXPECT_EQ(platform::RunningWorkers(), 0);
}

TEST_F(ExtractProgressWindow, CancelKeepsTheEntriesBeforeAndLeavesNothingOfTheCurrentOne) {
  const std::string path = WriteArchive(
      "five.rar", Files({{"a.txt", "alpha"}, {"d/b.txt", "bravo"}, {"c.txt", "charlie"}, {"e.txt", "echo"}}));
  const std::filesystem::path out = NewFolder("out");
  // -1 until Cancel is posted, 0 from then on, and one more for each later report. The final check
  // for 0 therefore fails both when a report follows the cancel and when c.txt never came up.
  int reportsAfterCancel = -1;
  Backend().WhileWorking([&] {
    HWND window = ProgressWindow();
    if (!window) return false;
    if (reportsAfterCancel >= 0) {
      ++reportsAfterCancel;
      return false;
    }
    // By now a.txt and d/b.txt are complete and c.txt is the current entry, so those two must stay
    // while c.txt and e.txt must not appear.
    if (GetDlgItem(window, IDC_PROGRESS_ENTRY)->text == "c.txt") {
      platform::PostButtonClick(GetDlgItem(window, IDCANCEL));
      reportsAfterCancel = 0;
    }
    return false;
  });
  const std::vector<std::string> texts = MessagesOf(path, out.string());
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha", "d/", "d/b.txt=bravo"}));
  EXPECT_EQ(reportsAfterCancel, 0);  // nothing more was reported, let alone written
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Extracting \"five.rar\" was cancelled; c.txt was not written.");
  // The window must be gone after a cancelled run as well.
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ExtractProgressWindow, ALargeEntryReportsAsItGoesAndACancelInItsMiddleDiscardsIt) {
  // big.bin is 8 MiB, large enough to be cancelled well before its end, with a small entry on each
  // side to show what stays and what is never begun.
  const std::string path =
      WriteArchive("large.rar", {rarwriter::Entry::File("a.txt", "alpha"), rarwriter::Entry::Zeros("big.bin", 8 << 20),
                                 rarwriter::Entry::File("z.txt", "zulu")});
  const std::filesystem::path out = NewFolder("out");
  std::vector<int> positions;  // of the bar while big.bin is written
  Backend().WhileWorking([&] {
    HWND window = ProgressWindow();
    if (!window || GetDlgItem(window, IDC_PROGRESS_ENTRY)->text != "big.bin") return false;
    positions.push_back(GetDlgItem(window, IDC_PROGRESS_BAR)->position);
    // Equality rather than "at least" posts the cancel once. A fifth report would still be added
    // to the list and fail the size check below.
    if (positions.size() == 4) platform::PostButtonClick(GetDlgItem(window, IDCANCEL));
    return false;
  });
  const std::vector<std::string> texts = MessagesOf(path, out.string());
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha"}));
  // The start, then every MiB: the fourth report is 3 MiB into the entry.
  // The bar never goes back; it may stand while the entry's reports catch
  // up with work the module's threads did ahead and the bar already counts.
  ASSERT_EQ(positions.size(), 4u);
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_GE(positions[i], positions[i - 1]);
  ASSERT_EQ(texts.size(), 1u);
  // Compares the text up to the first blank line; without one, find returns npos and substr keeps
  // the whole text.
  EXPECT_EQ(texts[0].substr(0, texts[0].find("\n\n")), "Extracting \"large.rar\" was cancelled; big.bin was not written.");
}

TEST_F(ExtractProgressWindow, LoadShowsTheCountAndCancelKeepsTheRowsThatWereThere) {
  const std::string first = WriteArchive("first.rar", Files({{"kept.txt", "k"}}));
  std::vector<rarwriter::Entry> entries;
  // With a count at every 256 entries, 1000 entries give 256, 512 and 768, and the next would be
  // 1024. The single entry of first.rar gives none.
  for (int i = 0; i < 1000; ++i) entries.push_back(rarwriter::Entry::File("f" + std::to_string(i), "x"));
  const std::string many = WriteArchive("many.rar", entries);
  std::vector<std::string> counts;
  // Set by the steps and read by the callback, so the same archive can be cancelled on one load
  // and read to its end on the next.
  bool cancel = false;
  Backend().WhileWorking([&] {
    HWND window = platform::FindTopLevel("Loading");
    if (!window) return false;
    counts.push_back(GetDlgItem(window, IDC_PROGRESS_ENTRY)->text.str());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_PROGRESS_BAR)));
    // Stops the load at the second count. A 768 in the list would mean that reading went on after
    // Cancel.
    if (cancel && counts.back() == "512 entries") platform::PostButtonClick(GetDlgItem(window, IDCANCEL));
    return false;
  });
  Backend().AnswerOpenFile(first);
  Backend().AnswerOpenFile(many);
  Backend().AnswerOpenFile(many);
  Then([] { Click(IDC_LOAD); });
  Then([&] {
    cancel = true;
    Click(IDC_LOAD);
  });
  Then([&] {
    EXPECT_EQ(Rows(), (RowList{{"kept.txt", "1", "1"}}));
    EXPECT_EQ(counts, (std::vector<std::string>{"256 entries", "512 entries"}));
    // Emptied because both loads of many.rar add to the same list.
    counts.clear();
    cancel = false;
    Click(IDC_LOAD);
  });
  Then([&] {
    EXPECT_EQ(Rows().size(), 1000u);
    EXPECT_EQ(counts, (std::vector<std::string>{"256 entries", "512 entries", "768 entries"}));
    PressEscape();
  });
  RunMainDialog();
  ASSERT_EQ(Backend().MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend().MessageBoxes()[0].text, "Loading \"many.rar\" was cancelled.");
}

}  // namespace

namespace {

// A long extraction (here: any, the threshold lowered) ends saying what it
// wrote where; Open Folder hands the folder to the file manager.
TEST_F(ExtractProgressWindow, ALongExtractionEndsWithWhatItWroteAndOpenFolder) {
  // Three entries but two files: the folder is not counted, and 5 + 6 bytes make the 11 in the
  // message.
  const std::string path =
      WriteArchive("two.rar", {rarwriter::Entry::Directory("d"), rarwriter::Entry::File("d/a.txt", "alpha"),
                               rarwriter::Entry::File("b.txt", "bravo!")});
  const std::filesystem::path out = NewFolder("out");
  std::string said;
  Backend().AnswerOpenFile(path);
  Backend().AnswerFolder(out.string());
  Then([] { Click(IDC_LOAD); });
  Then([] { Click(IDC_EXTRACT); });
  // Extract All brings this window up at its end, so it is the next step that finds it and presses
  // its button.
  Then([&] {
    HWND window = platform::FindTopLevel("Extraction Finished");
    ASSERT_NE(window, nullptr);
    said = GetDlgItem(window, IDC_QUESTION_TEXT)->text.str();
    platform::PostButtonClick(GetDlgItem(window, IDC_OPEN_FOLDER));
  });
  Then([] { PressEscape(); });
  // A threshold of zero makes any duration count as long. It is set on the dialog before the
  // queued steps run.
  RunMainDialog([](CRarDialog& dialog) { dialog.SetLongExtraction(std::chrono::milliseconds(0)); });
  EXPECT_EQ(said, "Extracted 2 files (11 bytes) into " + out.string());
  EXPECT_EQ(Backend().ShownFolders(), (std::vector<std::string>{out.string()}));
}

}  // namespace
