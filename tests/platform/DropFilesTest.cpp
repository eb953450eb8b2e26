// Files dropped on a window: only a window that accepts them gets
// WM_DROPFILES, and DragQueryFile reads the drop as the shell's does.
#include <string>
#include <vector>

#include "Afx.h"
#include "HeadlessTest.h"

namespace {

// Stores what its drop handler read in public members, because the handler runs inside the message
// loop and the checks come in a later scripted step.
class CDropDialog : public CDialog {
public:
  CDropDialog() : CDialog(probe::kDialog) {}
  std::vector<std::string> m_dropped;
  UINT m_count = 0;
  UINT m_truncatedLength = 0;
  std::string m_truncated;
  // Starts at 1 so that the expected 0 can come only from the query made after DragFinish.
  UINT m_afterFinish = 1;

protected:
  afx_msg void OnDropFiles(HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    m_count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < m_count; ++i) {
      // Without a buffer the call gives the length without the closing zero, hence the extra byte.
      // For "/a/first.rar" that is 12, so 13 bytes are offered, and the resize to the 12
      // characters copied drops the zero again.
      std::string path(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
      path.resize(DragQueryFile(drop, i, path.data(), static_cast<UINT>(path.size())));
      m_dropped.push_back(path);
    }
    // Four bytes have room for three characters and the zero, so the first path is cut to "/a/".
    char small[4];
    m_truncatedLength = DragQueryFile(drop, 0, small, sizeof small);
    m_truncated = small;
    DragFinish(drop);
    m_afterFinish = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDropDialog, CDialog)
  ON_WM_DROPFILES()
END_MESSAGE_MAP()

using DropFiles = HeadlessTest;

TEST_F(DropFiles, OnlyAWindowThatAcceptsFilesGetsThemAndReadsThemAsTheShellGivesThem) {
  CDropDialog dialog;
  // Posted before DragAcceptFiles, so the next step must find that nothing was delivered.
  Backend().Then([&] { platform::PostDropFiles(dialog.m_hWnd, {"/ignored.rar"}); });
  Backend().Then([&] {
    EXPECT_TRUE(dialog.m_dropped.empty());
    dialog.DragAcceptFiles(TRUE);
    EXPECT_TRUE(dialog.m_hWnd->exStyle & WS_EX_ACCEPTFILES);
    // The drop is handled after this step returns, which is why its results are checked in the
    // following one.
    platform::PostDropFiles(dialog.m_hWnd, {"/a/first.rar", "/b/second.rar"});
  });
  Backend().Then([&] {
    EXPECT_EQ(dialog.m_count, 2u);
    EXPECT_EQ(dialog.m_dropped, (std::vector<std::string>{"/a/first.rar", "/b/second.rar"}));
    EXPECT_EQ(dialog.m_truncatedLength, 3u);
    EXPECT_EQ(dialog.m_truncated, "/a/");
    EXPECT_EQ(dialog.m_afterFinish, 0u);  // the handle is gone
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

// Create opens the window without running a loop, so the drop stays queued. DestroyWindow has to
// take it out of the queue without calling the handler.
TEST_F(DropFiles, ADropNotTakenBeforeTheWindowGoesIsReleasedWithIt) {
  CDropDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.DragAcceptFiles(TRUE);
  platform::PostDropFiles(dialog.m_hWnd, {"/x.rar"});
  EXPECT_TRUE(platform::HasPostedMessages());
  dialog.DestroyWindow();
  EXPECT_FALSE(platform::HasPostedMessages());
  EXPECT_TRUE(dialog.m_dropped.empty());
}

}  // namespace
