// The password prompt on the headless backend: what it shows, what it
// answers, and what it keeps.
#include <fstream>
#include <string>

#include "CPasswordPrompt.h"
#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

using PasswordPrompt = MainDialogTest;

// Looked up afresh at each call, because each time of asking opens a new window.
HWND Prompt() { return platform::FindTopLevel("Password"); }
HWND PromptItem(int id) { return GetDlgItem(Prompt(), id); }

// For use within a step, while the prompt is open. The assertion returns from this helper only, so
// the step calling it carries on.
void Answer(const char* password) {
  ASSERT_NE(Prompt(), nullptr);
  platform::SetTextFromUser(PromptItem(IDC_PASSWORD_EDIT), password);
  platform::PostButtonClick(PromptItem(IDOK));
}

// A copy of what the prompt displayed, to be checked after the window is gone.
struct Shown {
  std::string archive;
  bool wrongShown = false;
  bool masked = false;
};

// Call it before Answer in the same step, since answering closes the prompt.
Shown Look() {
  Shown shown;
  shown.archive = PromptItem(IDC_PASSWORD_ARCHIVE)->text.str();
  shown.wrongShown = IsWindowVisible(PromptItem(IDC_PASSWORD_WRONG)) != FALSE;
  shown.masked = (PromptItem(IDC_PASSWORD_EDIT)->style & ES_PASSWORD) != 0;
  return shown;
}

TEST_F(PasswordPrompt, AsksWithTheNameSaysWrongOnARetryAndKeepsTheAnswer) {
  // No main dialog runs in this test: GetPassword opens its own modal loop, and the queued steps
  // run in that.
  CPasswordPrompt prompt(nullptr);
  std::vector<Shown> shown;
  Then([&] {
    shown.push_back(Look());
    Answer("first try");
  });
  Then([&] {
    shown.push_back(Look());
    Answer("s3cret");
  });
  std::string password;
  // The second argument counts the wrong tries so far. With 0 a kept password is returned without
  // a dialog, as further down.
  ASSERT_TRUE(prompt.GetPassword("/some/folder/locked.rar", 0, password));
  EXPECT_EQ(password, "first try");
  // With 1 the prompt opens again although "first try" was kept, and the new answer replaces the
  // old one.
  ASSERT_TRUE(prompt.GetPassword("/some/folder/locked.rar", 1, password));
  EXPECT_EQ(password, "s3cret");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].archive, "locked.rar");
  EXPECT_FALSE(shown[0].wrongShown);
  EXPECT_TRUE(shown[0].masked);
  EXPECT_TRUE(shown[1].wrongShown);

  // Asked afresh about the same archive (Extract All after Load): no dialog.
  password.clear();
  EXPECT_TRUE(prompt.GetPassword("/some/folder/locked.rar", 0, password));
  EXPECT_EQ(password, "s3cret");
  EXPECT_TRUE(prompt.Keeps("/some/folder/locked.rar"));
  // The password is kept for one archive path and not offered for another.
  EXPECT_FALSE(prompt.Keeps("/some/folder/other.rar"));
  EXPECT_TRUE(platform::TopLevelWindows().empty());
}

TEST_F(PasswordPrompt, CancelRefusesAndForgettingMeansAskingAgain) {
  CPasswordPrompt prompt(nullptr);
  Then([] { Answer("kept"); });
  Then([] {
    platform::SetTextFromUser(PromptItem(IDC_PASSWORD_EDIT), "typed but cancelled");
    platform::PostButtonClick(PromptItem(IDCANCEL));
  });
  std::string password;
  ASSERT_TRUE(prompt.GetPassword("a.rar", 0, password));
  // Without this, the next call with 0 would return "kept" at once, and the Cancel step would
  // never run.
  prompt.Forget();
  EXPECT_FALSE(prompt.Keeps("a.rar"));
  password.clear();
  EXPECT_FALSE(prompt.GetPassword("a.rar", 0, password));
  // The variable was emptied before the call, so this shows that the cancelled text does not reach
  // the caller.
  EXPECT_EQ(password, "");
  EXPECT_FALSE(prompt.Keeps("a.rar"));
}

TEST_F(PasswordPrompt, ReturnInTheFieldIsOkAndEscapeIsCancel) {
  CPasswordPrompt prompt(nullptr);
  Then([] {
    platform::SetTextFromUser(PromptItem(IDC_PASSWORD_EDIT), "by return");
    platform::PostDialogKey(Prompt(), VK_RETURN);
  });
  Then([] { platform::PostDialogKey(Prompt(), VK_ESCAPE); });
  std::string password;
  ASSERT_TRUE(prompt.GetPassword("a.rar", 0, password));
  EXPECT_EQ(password, "by return");
  // Asked with 1 because "by return" is now kept: with 0 no prompt would open for the Escape to
  // close.
  EXPECT_FALSE(prompt.GetPassword("a.rar", 1, password));
}

TEST_F(PasswordPrompt, LoadAsksAgainAfterAWrongPasswordAndExtractAllUsesTheKeptOne) {
  rarwriter::ArchiveOptions options;
  // With the headers encrypted, not even the names can be read without the password, so Load
  // itself has to ask.
  options.encryptedHeaders = true;
  options.password = "s3cret";
  const std::string path = WriteArchive("locked.rar", Files({{"a.txt", "alpha"}, {"d/b.txt", "beta"}}), options);
  const std::filesystem::path out = NewFolder("out");
  Backend().AnswerOpenFile(path);
  Backend().AnswerFolder(out.string());
  std::vector<Shown> shown;
  Then([] { Click(IDC_LOAD); });
  Then([&] {
    shown.push_back(Look());
    Answer("not it");
  });
  Then([&] {
    shown.push_back(Look());
    Answer("s3cret");
  });
  Then([] {
    // The rows are there only because the second answer opened the archive; Extract All is clicked
    // from this known state.
    EXPECT_EQ(Rows(), (RowList{{"d/b.txt", "4", "4"}, {"a.txt", "5", "5"}}));
    Click(IDC_EXTRACT);
  });
  Then([] { PressEscape(); });
  RunMainDialog();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].archive, "locked.rar");
  EXPECT_FALSE(shown[0].wrongShown);
  EXPECT_TRUE(shown[1].wrongShown);
  // Extract All opened the archive with the kept password: no third prompt.
  EXPECT_TRUE(Backend().MessageBoxes().empty());
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha", "d/", "d/b.txt=beta"}));
}

TEST_F(PasswordPrompt, AFailedLoadOfAnotherArchiveKeepsTheLoadedOnesPassword) {
  rarwriter::ArchiveOptions options;
  options.encryptedHeaders = true;
  options.password = "s3cret";
  const std::string path = WriteArchive("locked.rar", Files({{"a.txt", "alpha"}}), options);
  const std::string notes = (m_scratch / "notes.rar").string();
  std::ofstream(notes) << "no archive here\n";
  const std::filesystem::path out = NewFolder("out");
  // Answers are used in the order queued: the first Load gets the locked archive, the second the
  // text file.
  Backend().AnswerOpenFile(path);
  Backend().AnswerOpenFile(notes);
  Backend().AnswerFolder(out.string());
  int prompts = 0;
  Then([] { Click(IDC_LOAD); });
  Then([&] {
    ++prompts;
    Answer("s3cret");
  });
  Then([] { Click(IDC_LOAD); });
  // The failed Load in between must leave the first archive loaded and its password kept;
  // otherwise this would prompt again or have nothing to extract.
  Then([] { Click(IDC_EXTRACT); });
  Then([] { PressEscape(); });
  RunMainDialog();
  EXPECT_EQ(prompts, 1);
  ASSERT_EQ(Backend().MessageBoxes().size(), 1u);  // the failed Load's
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha"}));
}

TEST_F(PasswordPrompt, EncryptedDataIsAskedForOnceByExtractAllAndOpensEveryEntry) {
  rarwriter::ArchiveOptions options;
  options.password = "s3cret";
  // Encrypts the contents but not the headers, which moves the question from Load to Extract All.
  options.encryptEveryFile = true;
  const std::string path = WriteArchive("data.rar", Files({{"a.txt", "alpha"}, {"b.txt", "bravo"}}), options);
  const std::filesystem::path out = NewFolder("out");
  Backend().AnswerOpenFile(path);
  Backend().AnswerFolder(out.string());
  int prompts = 0;
  Then([] { Click(IDC_LOAD); });
  Then([&] {
    EXPECT_EQ(Rows().size(), 2u);  // names are not encrypted: Load asked nothing
    Click(IDC_EXTRACT);
  });
  Then([&] {
    ++prompts;
    Answer("s3cret");
  });
  Then([] { PressEscape(); });
  RunMainDialog();
  // Two encrypted entries but one prompt: the answer given for the first also opens the second.
  EXPECT_EQ(prompts, 1);
  // Reports the text of each unexpected box, where a plain check for emptiness would only say that
  // there was one.
  for (const auto& box : Backend().MessageBoxes()) ADD_FAILURE() << box.text;
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha", "b.txt=bravo"}));
}

TEST_F(PasswordPrompt, ThreeWrongAnswersSayWhatFailedAndACancelSaysNothing) {
  rarwriter::ArchiveOptions options;
  options.encryptedHeaders = true;
  options.password = "s3cret";
  const std::string path = WriteArchive("locked.rar", Files({{"a.txt", "alpha"}}), options);
  Backend().AnswerOpenFile(path);
  // Queued twice, as each of the two clicks on Load asks for a file.
  Backend().AnswerOpenFile(path);
  Then([] { Click(IDC_LOAD); });
  // Each wrong answer brings up the next prompt, until Load gives up after the third and shows its
  // message. A fourth prompt would take the next step, the click on Load, and upset the script.
  for (int i = 0; i < 3; ++i) Then([] { Answer("wrong"); });
  Then([] { Click(IDC_LOAD); });
  // This prompt opens although the same archive was asked about before, so none of the wrong
  // answers was kept.
  Then([] { platform::PostButtonClick(PromptItem(IDCANCEL)); });
  Then([] {
    // Neither the three failures nor the cancelled Load may leave rows in the list.
    EXPECT_TRUE(Rows().empty());
    PressEscape();
  });
  RunMainDialog();
  // The cancelled prompt needs no box of its own: the user knows.
  ASSERT_EQ(Backend().MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend().MessageBoxes()[0].text, "Could not open \"locked.rar\": wrong password.");
}

}  // namespace
