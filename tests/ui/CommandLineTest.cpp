// The program's options: how a command line reads, where --extract-here
// puts an archive's entries, and an extraction from the command line on the
// headless backend (no main window; the questions are Extract All's).
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "CCommandLineExtract.h"
#include "CRarCommandLine.h"
#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

using Action = CRarCommandLine::Action;

// Expected parser state once every argument has gone through ParseParam. The archive and folder
// are compared for refused lines too, so what was read before the mistake has to survive:
// "--extract-here a.rar b.rar" is bad but still holds a.rar.
struct LineCase {
  std::vector<std::string> arguments;  // as typed
  Action action;
  std::string archive, folder;
  bool bad;
};

TEST(CommandLine, ReadsTheOptionsAndRefusesWhatDoesNotFit) {
  const std::vector<LineCase> cases = {
      {{}, Action::Open, "", "", false},
      {{"a.rar"}, Action::Open, "a.rar", "", false},
      {{"--help"}, Action::Help, "", "", false},
      {{"--version"}, Action::Version, "", "", false},
      {{"--extract-here", "a.rar"}, Action::ExtractHere, "a.rar", "", false},
      {{"--extract-to", "/out", "a.rar"}, Action::ExtractTo, "a.rar", "/out", false},
      {{"--extract-to", "/out"}, Action::ExtractTo, "", "/out", true},
      {{"--extract-here"}, Action::ExtractHere, "", "", true},
      {{"--extract-here", "a.rar", "b.rar"}, Action::ExtractHere, "a.rar", "", true},
      {{"--frobnicate"}, Action::Open, "", "", true},
      {{"a.rar", "--help"}, Action::Open, "a.rar", "", true},
  };
  for (const LineCase& c : cases) {
    // A fresh parser for each case, because its state builds up over the ParseParam calls.
    CRarCommandLine line;
    // As ParseCommandLine hands them over: a flag without its first dash.
    for (size_t i = 0; i < c.arguments.size(); ++i) {
      const std::string& argument = c.arguments[i];
      // A lone "-" is too short to be a flag and would go in as a plain argument. "--help" goes in
      // as "-help" with one dash left.
      const bool flag = argument.size() > 1 && argument[0] == '-';
      // The last parameter is true just for the final argument. With no arguments this is never
      // reached, so the first case checks the state a new parser starts with.
      line.ParseParam(argument.c_str() + (flag ? 1 : 0), flag, i + 1 == c.arguments.size());
    }
    const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(line.m_action, c.action) << what;
    EXPECT_EQ(line.m_strFileName.str(), c.archive) << what;
    EXPECT_EQ(line.m_strDestFolder.str(), c.folder) << what;
    EXPECT_EQ(line.IsBad(), c.bad) << what;
  }
}

// What counts is the number of different first path parts, not of entries: top, top/a.txt and the
// backslash name share one, so they go straight into /d/. "/b.txt" counts as b.txt beside a.txt,
// which makes two and gives /d/Set. The folder name loses .rar and a .partNN before it, in either
// case, but v2.1 keeps its dot.
TEST(CommandLine, ExtractHereMakesAFolderForSeveralEntriesAtTheTop) {
  struct HereCase {
    std::string archive;
    std::vector<std::string> names;
    std::string folder;
  };
  const std::vector<HereCase> cases = {
      {"/d/one.rar", {"only.txt"}, "/d/"},
      {"/d/tree.rar", {"top", "top/a.txt", "top\\\\b.txt"}, "/d/"},
      {"/d/two.rar", {"a.txt", "b.txt"}, "/d/two"},
      {"/d/Set.part01.RAR", {"a.txt", "/b.txt"}, "/d/Set"},
      {"/d/v2.1.rar", {"a", "b"}, "/d/v2.1"},
      {"bare.rar", {"a", "b"}, "./bare"},
      {"/d/empty.rar", {}, "/d/"},
  };
  for (const HereCase& c : cases) EXPECT_EQ(ExtractHereFolder(c.archive, c.names), c.folder) << c.archive;
}

using CommandLineExtract = MainDialogTest;

TEST_F(CommandLineExtract, ExtractsHereWithTheQuestionsAndNoMainWindow) {
  const std::filesystem::path folder = NewFolder("downloads");
  const std::string archive = (folder / "pack.rar").string();
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(archive, {}, Files({{"a.txt", "alpha"}, {"b.txt", "bravo"}}), &error)) << error;
  std::filesystem::create_directories(folder / "pack");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // extraction meets it.
  std::ofstream(folder / "pack" / "a.txt") << "mine";
  std::vector<std::string> windows;
  // Runs while the question about a.txt is open. The window titles are copied here because the
  // windows are gone by the time they are checked.
  Then([&] {
    for (HWND top : platform::TopLevelWindows()) windows.push_back(top->text.str());
    platform::PostButtonClick(GetDlgItem(platform::FindTopLevel("File Already There"), IDC_SKIP));
  });
  CCommandLineExtract extraction;
  // Two entries at the top send the output to downloads/pack, where a.txt already exists. Run
  // still returns true after a Skip: a.txt keeps "mine" and b.txt is written.
  EXPECT_TRUE(extraction.Run(CString(archive), CString(), true));
  EXPECT_EQ(Tree(folder / "pack"), (std::vector<std::string>{"a.txt=mine", "b.txt=bravo"}));
  EXPECT_TRUE(Backend().MessageBoxes().empty());
  EXPECT_EQ(std::count(windows.begin(), windows.end(), "Tamblo Demo"), 0);
}

}  // namespace
