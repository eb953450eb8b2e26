// The program with no "unrar.dll" to load (this test lives in a folder of
// its own): it still starts and shows its dialog; both commands do nothing.
#include "AfxWinMain.h"
#include "CRarArchive.h"
#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

using WithoutModule = MainDialogTest;

TEST_F(WithoutModule, DialogRunsAndBothCommandsQuietlyDoNothing) {
  {
    CRarArchive probe;
    if (probe.GetError() != "Load Error: unrar.dll could not be loaded") GTEST_SKIP() << "a module is reachable";
  }
  const std::filesystem::path out = NewFolder("out");
  Backend().AnswerOpenFile(WriteArchive("x.rar", Files({{"x.txt", "x"}})));
  Backend().AnswerFolder(out.string());
  Then([] {
    ASSERT_NE(Main(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Main()));
    Click(IDC_LOAD);
  });
  Then([] {
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Main(), IDC_LOAD)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Main(), IDC_EXTRACT)));
    Click(IDC_EXTRACT);
  });
  Then([] { PressEscape(); });
  EXPECT_EQ(AfxWinMain(0, nullptr), 0);  // InitInstance FALSE: the exit code is ExitInstance's
  EXPECT_EQ(Backend().OpenFileRequests().size(), 1u);
  // Nothing was loaded: Extract All says so instead of asking for a folder.
  EXPECT_TRUE(Backend().FolderRequests().empty());
  EXPECT_TRUE(Tree(out).empty());
}

}  // namespace
