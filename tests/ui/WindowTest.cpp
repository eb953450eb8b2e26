// The main window and the About box: the system menu, the About command
// under the 0xFFF0 mask, default handling of other commands, the list's
// columns, icons, layout, iconic painting, and how the program ends.

#include <string>

#include "LoadedModule.h"
#include "MainDialogTest.h"
#include "Module.h"
#include "ResourceTable.h"
#include "Resources.h"
#include "WinUser.h"

namespace {

using MainWindow = MainDialogTest;

// The tests compare icons by handle, so they rely on a repeated lookup of the same id giving the
// same handle.
HICON MainIcon() { return platform::FindIconResource(IDI_MAIN); }

struct Snapshot {
  int menuItems;
  int columns;
  int rows;
  bool enabled;
  bool operator==(const Snapshot&) const = default;
};

// BOOL is an integer, and a braced list does not allow narrowing it to bool, hence the comparison
// with FALSE.
Snapshot Take(HWND main) {
  return {GetMenuItemCount(GetSystemMenu(main, FALSE)), main->FindChild(IDC_ENTRY_LIST)->list->ColumnCount(),
          main->FindChild(IDC_ENTRY_LIST)->list->RowCount(), IsWindowEnabled(main) != FALSE};
}

TEST_F(MainWindow, SystemMenuEndsWithASeparatorAndTheAboutEntry) {
  Then([] {
    HMENU menu = GetSystemMenu(Main(), FALSE);
    const int count = GetMenuItemCount(menu);
    ASSERT_EQ(count, 14);  // the seven standard items, the program's four commands, then About
    // Positions count from 0: with 14 items About is at 13 and its separator at 12. MF_BYPOSITION
    // is needed, as the number would otherwise be taken for a command id.
    EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUT));
    char text[64];
    GetMenuString(menu, static_cast<UINT>(count - 1), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&About Tamblo...");
    EXPECT_FALSE(GetMenuState(menu, IDM_ABOUT, MF_BYCOMMAND) & MF_GRAYED);
    PressEscape();
  });
  RunMainDialog();
}

TEST_F(MainWindow, WithoutTheMenuTextNoAboutEntryIsAdded) {
  const platform::ResourceTable* program = platform::CurrentResources();
  ASSERT_NE(program, nullptr);
  // A copy of the table with its string count set to zero: dialogs and icons are still found, but
  // no string is. The copy is a local that stays registered by address, so the program's own table
  // must be put back before the test returns.
  platform::ResourceTable withoutStrings = *program;
  withoutStrings.stringCount = 0;
  platform::RegisterResources(&withoutStrings);
  Then([] {
    HMENU menu = GetSystemMenu(Main(), FALSE);
    EXPECT_EQ(GetMenuItemCount(menu), 7);
    // GetMenuState answers -1 for an id the menu does not have, which tells a missing item from
    // one with no flags set.
    EXPECT_EQ(GetMenuState(menu, IDM_ABOUT, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(List()->list->ColumnCount(), 3);  // the rest of the set-up still happens
    PressEscape();
  });
  RunMainDialog();
  platform::RegisterResources(program);
}

TEST_F(MainWindow, EveryIdUnderTheMaskOpensTheAboutBoxAndClosingItChangesNothing) {
  // Filled in by the first step, once the window exists, and captured by reference. That works
  // because the steps run inside RunMainDialog, before this function returns.
  Snapshot before{};
  Then([&] { before = Take(Main()); });
  // The low four bits of a system command are not part of its id: 0x001F & 0xFFF0 is 0x0010, just
  // as for 0x0010 itself. The steps run after the loop has ended, so each one captures id by
  // value.
  for (UINT id = 0x0010; id <= 0x001F; ++id) {
    Then([id] { platform::PostSysCommand(Main(), id); });
    Then([id] {
      HWND about = platform::FindTopLevel("About Tamblo");
      ASSERT_NE(about, nullptr) << id;
      // Two modal loops are running: the main dialog's and, inside it, the About box's. The owner
      // stays disabled until the inner one ends, and the snapshot taken afterwards checks that it
      // is enabled again.
      EXPECT_EQ(platform::ModalDepth(), 2) << id;
      EXPECT_EQ(about->owner, Main());
      EXPECT_FALSE(IsWindowEnabled(Main()));
      // OK, Escape and the close box all end it through the base's handling.
      switch (id % 3) {
        // The sixteen ids take the three ways out in turn: 0x10 is 16, and 16 % 3 = 1 gives
        // Escape, 17 the close box, 18 the OK button.
        case 0: platform::PostButtonClick(GetDlgItem(about, IDOK)); break;
        case 1: platform::PostDialogKey(about, VK_ESCAPE); break;
        default: platform::PostCloseBox(about); break;
      }
    });
    Then([&, id] {
      EXPECT_EQ(platform::FindTopLevel("About Tamblo"), nullptr) << id;
      EXPECT_EQ(platform::ModalDepth(), 1);
      EXPECT_EQ(Take(Main()), before) << id;
    });
  }
  Then([] { PressEscape(); });
  EXPECT_EQ(RunMainDialog(), IDCANCEL);
}

TEST_F(MainWindow, AboutBoxShowsTheIconAndTheVersionLine) {
  Then([] { platform::PostSysCommand(Main(), IDM_ABOUT); });
  Then([] {
    HWND about = platform::FindTopLevel("About Tamblo");
    ASSERT_NE(about, nullptr);
    bool sawIcon = false;
    bool sawVersion = false;
    for (const auto& control : about->children) {
      // Any child may match, so the flags gather over all of them and the order of controls in the
      // template does not matter.
      sawIcon |= control->kind == platform::WindowKind::StaticIcon && control->icon == MainIcon();
      sawVersion |= control->text == "Tamblo Version 1.0";
    }
    EXPECT_TRUE(sawIcon);
    EXPECT_TRUE(sawVersion);
    EXPECT_TRUE(IsWindowVisible(about));  // its template is not visible; DoModal shows it
    platform::PostDialogKey(about, VK_ESCAPE);
  });
  Then([] { PressEscape(); });
  RunMainDialog();
}

TEST_F(MainWindow, OtherSystemCommandsGetTheDefaultHandling) {
  // Ids outside the mask open nothing; minimise and restore change the state.
  for (UINT id : {0x0000u, 0x0020u, 0x0110u, static_cast<UINT>(SC_MOVE), static_cast<UINT>(SC_MAXIMIZE)}) {
    // 0x0110 keeps its higher bits under 0xFFF0 and so stays 0x0110; a mask of 0x00F0 would
    // wrongly turn it into 0x0010. 0x0000 and 0x0020 are the neighbours on either side.
    Then([id] { platform::PostSysCommand(Main(), id); });
    Then([id] {
      EXPECT_EQ(platform::ModalDepth(), 1) << id;
      EXPECT_EQ(platform::FindTopLevel("About Tamblo"), nullptr) << id;
    });
  }
  Then([] { platform::PostSysCommand(Main(), SC_MINIMIZE); });
  Then([] {
    EXPECT_TRUE(IsIconic(Main()));
    platform::PostSysCommand(Main(), SC_RESTORE);
  });
  Then([] {
    EXPECT_FALSE(IsIconic(Main()));
    // Closing through the system command also ends the dialog, with the same result as Escape, so
    // no separate step is needed to leave.
    platform::PostSysCommand(Main(), SC_CLOSE);
  });
  EXPECT_EQ(RunMainDialog(), IDCANCEL);
}

TEST_F(MainWindow, ListStartsWithThreeLeftAlignedHeadingsAndNoRows) {
  Then([] {
    const platform::ListViewStore& store = *List()->list;
    struct Column {
      const char* heading;
      int width;
    } expected[] = {{"File name", 200}, {"Packed Size", 100}, {"Unpacked Size", 100}};
    // Must stop the step on a mismatch, since the loop below dereferences each of the three
    // columns.
    ASSERT_EQ(store.ColumnCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(store.Column(i)->heading, expected[i].heading);
      EXPECT_EQ(store.Column(i)->width, expected[i].width);
      EXPECT_EQ(store.Column(i)->format, LVCFMT_LEFT);
    }
    EXPECT_EQ(store.RowCount(), 0);
    PressEscape();
  });
  RunMainDialog();
}

TEST_F(MainWindow, CarriesItsIconAndTheTemplateLayoutInPixels) {
  Then([] {
    HWND main = Main();
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(main, WM_GETICON, ICON_BIG, 0)), MainIcon());
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(main, WM_GETICON, ICON_SMALL, 0)), MainIcon());
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(main, WM_QUERYDRAGICON)), MainIcon());
    RECT client;
    GetClientRect(main, &client);
    // The list ends at 8 + 465 = 473 and 39 + 237 = 276, which leaves 7 pixels free at the right
    // and at the bottom.
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 283);
    struct Case {
      int id;
      RECT rect;
    } cases[] = {
        {IDC_ENTRY_LIST, {8, 39, 8 + 465, 39 + 237}},
        {IDC_LOAD, {8, 8, 8 + 96, 8 + 23}},
        {IDC_EXTRACT, {110, 8, 110 + 96, 8 + 23}},
    };
    for (const Case& c : cases) {
      const RECT r = GetDlgItem(main, c.id)->rect;
      EXPECT_EQ(r.left, c.rect.left) << c.id;
      EXPECT_EQ(r.top, c.rect.top) << c.id;
      EXPECT_EQ(r.right, c.rect.right) << c.id;
      EXPECT_EQ(r.bottom, c.rect.bottom) << c.id;
    }
    PressEscape();
  });
  RunMainDialog();
}

// The expected places follow (size - 32 + 1) / 2 for a 32-pixel icon: 480 gives 449 / 2 = 224, and
// 283 gives 252 / 2 = 126. For 28 it is -3 / 2 = -1, where rounding down would give -2.
TEST_F(MainWindow, IconicPaintingCentresTheIconWithTruncatingDivision) {
  struct Case {
    int width, height, x, y;
  } cases[] = {
      {480, 283, 224, 126}, {33, 33, 1, 1}, {32, 32, 0, 0},
      {30, 30, 0, 0},     // (-1) / 2 truncates to 0, not -1
      {29, 28, -1, -1},
  };
  // Has to come first: the steps queued below leave the window minimised.
  Then([] { EXPECT_TRUE(platform::PaintWindow(Main()).empty()); });  // not minimised: the default painting
  for (const Case& c : cases) {
    Then([c] {
      platform::SetIconic(Main(), true);
      platform::SetClientSize(Main(), c.width, c.height);
      const auto ops = platform::PaintWindow(Main());
      // The order counts as well as the number: erasing after drawing would wipe out the icon.
      ASSERT_EQ(ops.size(), 2u);
      EXPECT_EQ(ops[0].kind, platform::DrawOp::Kind::EraseIconBackground);
      EXPECT_EQ(ops[1].kind, platform::DrawOp::Kind::Icon);
      EXPECT_EQ(ops[1].x, c.x) << c.width;
      EXPECT_EQ(ops[1].y, c.y) << c.height;
      EXPECT_EQ(ops[1].icon, MainIcon());
    });
  }
  Then([] { PressEscape(); });
  RunMainDialog();
}

TEST_F(MainWindow, HelpCommandIsRoutedToTheApplication) {
  // The result says whether a handler took the command. No dialog is running here, so the
  // application object alone decides.
  EXPECT_TRUE(theApp.OnCmdMsg(ID_HELP, CN_COMMAND));
  EXPECT_FALSE(theApp.OnCmdMsg(IDC_LOAD, CN_COMMAND));
}

TEST_F(MainWindow, EscapeOrTheCloseBoxEndsTheProgramWithInitInstanceFalse) {
  for (bool closeBox : {false, true}) {
    Then([closeBox] { closeBox ? platform::PostCloseBox(Main()) : PressEscape(); });
    // InitInstance runs the whole dialog and returns only after it has closed. FALSE tells the
    // framework not to start a message loop. The second round also shows that the dialog can be
    // run again in the same process.
    EXPECT_EQ(theApp.InitInstance(), FALSE);
    EXPECT_EQ(Main(), nullptr);
  }
}

TEST_F(MainWindow, ReturnLeavesTheWindowOpen) {
  // Had Return closed the window, the chained step would find no main window; the IDCANCEL below
  // then comes from its Escape.
  Then([] { platform::PostDialogKey(Main(), VK_RETURN); })
      .Then([] {
        EXPECT_NE(Main(), nullptr);
        PressEscape();
      });
  EXPECT_EQ(RunMainDialog(), IDCANCEL);
}

bool ModuleLoaded() {
  return test_support::IsModuleLoaded(std::string(platform::ExecutableFolder()) + "/unrar.dll");
}

TEST_F(MainWindow, TheRarModuleIsLoadedWithTheDialogAndFreedWithIt) {
  // Without this, a module left loaded from earlier would satisfy the check inside the dialog by
  // itself.
  ASSERT_FALSE(ModuleLoaded());
  Then([] {
    EXPECT_TRUE(ModuleLoaded());
    PressEscape();
  });
  theApp.InitInstance();
  EXPECT_FALSE(ModuleLoaded());
}

}  // namespace
