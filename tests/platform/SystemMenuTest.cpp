// The standard system menu: its entries, greyed where the window's styles
// or state do not allow them, the default handling of its commands, and
// reverting it.
#include "Afx.h"
#include "HeadlessTest.h"

namespace {

class SystemMenu : public HeadlessTest {
protected:
  // The window is made directly, without a modal loop, so the tests call DefWindowProc themselves.
  // Each test gets a new window and with it an unaltered menu.
  void SetUp() override {
    HeadlessTest::SetUp();
    m_dialog = platform::CreateDialogWindow(probe::kDialog, nullptr, nullptr);
    ASSERT_NE(m_dialog, nullptr);
  }
  void TearDown() override {
    platform::DestroyWindow(m_dialog);
    HeadlessTest::TearDown();
  }
  // Asks for the menu again on every call, so the answer follows the window's present state.
  bool Enabled(UINT id) { return !(GetMenuState(GetSystemMenu(m_dialog, FALSE), id, MF_BYCOMMAND) & MF_GRAYED); }

  HWND m_dialog = nullptr;
};

// The template has no sizing border and no minimise or maximise box, which greys those three
// entries. Restore is grey because the window is not iconic.
TEST_F(SystemMenu, HasTheStandardEntriesGreyedWhereTheDialogDoesNotAllowThem) {
  HMENU menu = GetSystemMenu(m_dialog, FALSE);
  ASSERT_NE(menu, nullptr);
  struct Case {
    UINT id;
    const char* text;
    bool enabled;
  } cases[] = {
      {SC_RESTORE, "&Restore", false}, {SC_MOVE, "&Move", true},         {SC_SIZE, "&Size", false},
      {SC_MINIMIZE, "Mi&nimize", false}, {SC_MAXIMIZE, "Ma&ximize", false}, {0, nullptr, false},
      {SC_CLOSE, "&Close\tAlt+F4", true},
  };
  ASSERT_EQ(GetMenuItemCount(menu), 7);
  for (int i = 0; i < 7; ++i) {
    const Case& c = cases[i];
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    // A null text marks the separator, which has no string or command to compare.
    if (!c.text) {
      EXPECT_TRUE(state & MF_SEPARATOR);
      continue;
    }
    char text[64];
    GetMenuString(menu, c.id, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, c.text);
    // State was read by position and text by command; this ties the two to the same entry.
    EXPECT_EQ(GetMenuItemID(menu, i), c.id);
    EXPECT_EQ(!(state & MF_GRAYED), c.enabled) << c.text;
  }
}

TEST_F(SystemMenu, MinimiseAndRestoreChangeTheIconicStateAndTheGreyEntries) {
  // The command works when sent directly, although the menu shows Minimize greyed for this dialog.
  platform::DefWindowProc(m_dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(m_dialog));
  EXPECT_TRUE(Enabled(SC_RESTORE));
  EXPECT_FALSE(Enabled(SC_MOVE));
  // The low four bits have to be masked off before comparing: 0xF122 & 0xFFF0 gives 0xF120,
  // SC_RESTORE.
  platform::DefWindowProc(m_dialog, WM_SYSCOMMAND, SC_RESTORE | 0x2, 0);  // low bits are the system's own
  EXPECT_FALSE(IsIconic(m_dialog));
  EXPECT_FALSE(Enabled(SC_RESTORE));
  EXPECT_TRUE(Enabled(SC_MOVE));
}

TEST_F(SystemMenu, RevertDropsAppendedItemsAndReturnsNoMenu) {
  HMENU menu = GetSystemMenu(m_dialog, FALSE);
  EXPECT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(AppendMenu(menu, MF_STRING, 0x10, "&Extra"));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(m_dialog, FALSE)), 9);
  // Reverting returns null, and the next call with FALSE gives the standard menu again: 7 entries,
  // 9 with the two appended, then 7. The old handle in menu is not used after this.
  EXPECT_EQ(GetSystemMenu(m_dialog, TRUE), nullptr);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(m_dialog, FALSE)), 7);
}

TEST_F(SystemMenu, AWindowWithoutTheSystemMenuStyleHasNone) {
  HWND inner = platform::CreateDialogWindow(probe::kInnerDialog, nullptr, nullptr);
  EXPECT_EQ(GetSystemMenu(inner, FALSE), nullptr);
  // TearDown destroys only m_dialog, so this second window is destroyed here.
  platform::DestroyWindow(inner);
}

}  // namespace
