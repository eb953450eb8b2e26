// Modal dialogs on the headless backend: the ways a dialog ends, nesting
// (the owner disabled meanwhile), the window's life, a script that runs
// out, and changes reaching the backend in one batch per message.
#include <string>

#include "Afx.h"
#include "HeadlessTest.h"

namespace {

// Both commands are posted as WM_COMMAND, so their work runs inside a message handler of the
// running dialog, as it would after a user's action.
constexpr UINT kRunInner = 2000;
constexpr UINT kFillList = 2001;
constexpr int kRows = 10000;

// Serves as the outer dialog with its default template and as the nested one with
// probe::kInnerDialog. The two command handlers give the scripted steps something to start: a
// second modal loop, or a long run of list insertions.
class CProbeDialog : public CDialog {
public:
  explicit CProbeDialog(UINT id = probe::kDialog) : CDialog(id) {}
  CListCtrl m_list;
  // Kept in the outer dialog because the inner one is a local of OnRunInner and is gone when a
  // later step looks at the result.
  INT_PTR m_innerResult = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, probe::kListId, m_list);
  }
  afx_msg void OnRunInner() {
    // No parent is passed, so the owner comes from the application's main window; tests that post
    // kRunInner set m_pMainWnd first. DoModal returns here after the inner dialog ends, so
    // scripted steps in between run in the inner loop with this handler still on the stack.
    CProbeDialog inner(probe::kInnerDialog);
    m_innerResult = inner.DoModal();
  }
  afx_msg void OnFillList() {
    // Each row goes in at index 0 and pushes the earlier ones down, so the list ends up in
    // reverse: "9999" in row 0 and "0" in the last.
    for (int i = 0; i < kRows; ++i) m_list.InsertItem(0, std::to_string(i).c_str());
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeDialog, CDialog)
  ON_COMMAND(kRunInner, OnRunInner)
  ON_COMMAND(kFillList, OnFillList)
END_MESSAGE_MAP()

HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

using ModalDialog = HeadlessTest;

TEST_F(ModalDialog, EndsWithTheResultOfHowItWasClosed) {
  struct Case {
    const char* how;
    void (*act)(HWND);
    INT_PTR result;
  } cases[] = {
      {"Escape", [](HWND d) { platform::PostDialogKey(d, VK_ESCAPE); }, IDCANCEL},
      {"close box", [](HWND d) { platform::PostCloseBox(d); }, IDCANCEL},
      {"Return (default button)", [](HWND d) { platform::PostDialogKey(d, VK_RETURN); }, IDOK},
      {"OK", [](HWND d) { platform::PostButtonClick(Control(d, IDOK)); }, IDOK},
      {"Cancel", [](HWND d) { platform::PostButtonClick(Control(d, IDCANCEL)); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    CProbeDialog dialog;
    // A copy of the handle, since dialog.m_hWnd is null once DoModal returns and IsWindow still
    // needs the old value.
    HWND seen = nullptr;
    Backend().Then([&] {
      seen = dialog.m_hWnd;
      EXPECT_TRUE(IsWindowVisible(seen)) << c.how;
      EXPECT_EQ(dialog.m_list.m_hWnd, Control(seen, probe::kListId)) << c.how;
      c.act(seen);
    });
    EXPECT_EQ(dialog.DoModal(), c.result) << c.how;
    EXPECT_FALSE(IsWindow(seen)) << c.how;
    EXPECT_EQ(dialog.m_hWnd, nullptr) << c.how;
    EXPECT_EQ(dialog.m_list.m_hWnd, nullptr) << c.how;  // bound controls let go with the window
  }
}

// The disabled button must not post anything at all. The spare one's click is left to the loop,
// and the second step checks that the dialog is still up, at depth 1, before Escape ends it.
TEST_F(ModalDialog, ClicksOnDisabledOrHandlerlessButtonsChangeNothing) {
  CProbeDialog dialog;
  Backend()
      .Then([&] {
        platform::PostButtonClick(Control(dialog.m_hWnd, probe::kDisabledId));
        EXPECT_FALSE(platform::HasPostedMessages());
        platform::PostButtonClick(Control(dialog.m_hWnd, probe::kSpareId));
      })
      .Then([&] {
        EXPECT_EQ(platform::ModalDepth(), 1);
        platform::PostDialogKey(dialog.m_hWnd, VK_ESCAPE);
      });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The first step runs in the outer loop and starts the inner dialog. The second therefore runs at
// depth 2, and the third back at depth 1, after the inner result has been stored.
TEST_F(ModalDialog, NestedDialogDisablesItsOwnerUntilItEnds) {
  CProbeDialog dialog;
  Backend()
      .Then([&] { dialog.PostMessage(WM_COMMAND, kRunInner); })
      .Then([&] {
        ASSERT_EQ(platform::ModalDepth(), 2);
        HWND inner = platform::FindTopLevel("Inner");
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->owner, dialog.m_hWnd);  // no parent given: the application's main window
        EXPECT_FALSE(IsWindowEnabled(dialog.m_hWnd));
        platform::PostDialogKey(dialog.m_hWnd, VK_ESCAPE);  // the disabled owner ignores input
        platform::PostButtonClick(Control(dialog.m_hWnd, IDOK));
        EXPECT_FALSE(platform::HasPostedMessages());
        platform::PostButtonClick(Control(inner, IDOK));
      })
      .Then([&] {
        EXPECT_EQ(platform::ModalDepth(), 1);
        EXPECT_EQ(platform::FindTopLevel("Inner"), nullptr);
        EXPECT_TRUE(IsWindowEnabled(dialog.m_hWnd));
        EXPECT_EQ(dialog.m_innerResult, IDOK);
        platform::PostCloseBox(dialog.m_hWnd);
      });
  CWinApp app("probe");
  // Must be set before DoModal, as the inner dialog takes its owner from here.
  app.m_pMainWnd = &dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The display must hear that the owner takes input again before the popup's
// native window goes, or the system gives the activation to another program.
TEST_F(ModalDialog, AnEndingPopupHasItsOwnerEnabledOnTheDisplayFirst) {
  // Counts the owner's enabled changes that the backend had recorded by the time the popup's
  // native window was destroyed; changesBefore is the length of the change log at that moment. A
  // popup without a destruction record gives -1, which no expected count matches.
  const auto enabledChangesBeforeGone = [this](HWND owner, HWND popup) {
    // The newest record: a window made later may have the address of one gone.
    const auto& destroyed = Backend().Destroyed();
    for (auto it = destroyed.rbegin(); it != destroyed.rend(); ++it) {
      const auto& gone = *it;
      if (gone.window != popup) continue;
      int count = 0;
      for (size_t i = 0; i < gone.changesBefore; ++i)
        if (Backend().Changes()[i].window == owner && (Backend().Changes()[i].changes & platform::kChangeEnabled))
          ++count;
      return count;
    }
    return -1;
  };
  CProbeDialog owner;
  HWND modal = nullptr;
  // Both popup handles are kept outside the steps, because they are looked up in the destruction
  // records after their windows are gone.
  HWND task = nullptr;
  Backend()
      .Then([&] { owner.PostMessage(WM_COMMAND, kRunInner); })
      .Then([&] {
        modal = platform::FindTopLevel("Inner");
        ASSERT_NE(modal, nullptr);
        platform::PostButtonClick(Control(modal, IDOK));
      })
      .Then([&] {
        EXPECT_EQ(enabledChangesBeforeGone(owner.m_hWnd, modal), 2) << "modal: disabled, then enabled";
        // A task window (Create, DestroyWindow) gives its owner back the same way.
        CProbeDialog window(probe::kInnerDialog);
        ASSERT_TRUE(window.Create(&owner));
        task = window.m_hWnd;
        EXPECT_FALSE(IsWindowEnabled(owner.m_hWnd));
        window.DestroyWindow();
        // The count runs from the start of the log, so the modal dialog's two changes are
        // included: 2 + 2 = 4.
        EXPECT_EQ(enabledChangesBeforeGone(owner.m_hWnd, task), 4) << "task window: disabled, then enabled";
        platform::PostCloseBox(owner.m_hWnd);
      });
  CWinApp app("probe");
  app.m_pMainWnd = &owner;
  EXPECT_EQ(owner.DoModal(), IDCANCEL);
}

// No step is queued, so the loop has nothing to wait for and must give up with IDABORT. Without
// the announcement in the first line, TearDown would fail the test for the same condition.
TEST_F(ModalDialog, AScriptThatRunsOutEndsTheLoopInsteadOfHanging) {
  ExpectScriptToRunOut();
  CProbeDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDABORT);
  EXPECT_TRUE(Backend().ScriptRanOut());
}

TEST_F(ModalDialog, RowsInsertedByOneHandlerReachTheBackendAsOneBatch) {
  CProbeDialog dialog;
  HWND list = nullptr;
  size_t before = 0;
  Backend()
      .Then([&] {
        list = dialog.m_list.m_hWnd;
        // Changes logged while the dialog opened are left out by counting from this position.
        before = Backend().Changes().size();
        dialog.PostMessage(WM_COMMAND, kFillList);
      })
      .Then([&] {
        int batches = 0;
        for (size_t i = before; i < Backend().Changes().size(); ++i)
          if (Backend().Changes()[i].window == list && (Backend().Changes()[i].changes & platform::kChangeRows))
            ++batches;
        // The 10000 insertions happen within one message, so they must show up as a single change
        // record for the list, and the backend must be warned of the coming change once, not once
        // per row.
        EXPECT_EQ(batches, 1);
        EXPECT_EQ(Backend().ListWillChangeCalls(), 1);
        EXPECT_EQ(dialog.m_list.GetItemCount(), kRows);
        EXPECT_EQ(dialog.m_list.GetItemText(0, 0), std::to_string(kRows - 1).c_str());
        dialog.EndDialog(IDOK);
      });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

// No step is scripted, and TearDown rejects a script that ran out, so DoModal has to return 42
// without waiting in its loop. The change log is then searched for the visible bit, which would
// betray a window shown briefly.
TEST_F(ModalDialog, EndDialogDuringInitDialogNeverShowsTheWindow) {
  struct CEarly : CProbeDialog {
    BOOL OnInitDialog() override {
      CProbeDialog::OnInitDialog();
      EndDialog(42);
      return TRUE;
    }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), 42);
  for (const auto& change : Backend().Changes()) EXPECT_FALSE(change.changes & platform::kChangeVisible);
}

}  // namespace
