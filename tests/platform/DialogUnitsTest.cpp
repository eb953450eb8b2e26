// Dialog units to pixels: the rounding of the font metrics and of each
// conversion, and a template laid out through them.
#include <gtest/gtest.h>

#include "Backend.h"
#include "DialogBaseUnits.h"
#include "HeadlessTest.h"
#include "Messages.h"

namespace {

// Negative cases tell rounding away from zero from plain integer division, which would turn -3 / 2
// into -1. The result -1 reports both a zero divisor and an overflow: 2000000000 * 4 / 2 is
// 4000000000, above the largest int, 2147483647.
TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {174, 13, 8, 283},  // 282.75
      {5, 6, 4, 8},       // 7.5 rounds up
      {3, 1, 2, 2},       // 1.5
      {-3, 1, 2, -2},     // -1.5 rounds away from zero
      {3, -1, 2, -2},
      {1, 1, 3, 0},       // 0.33
      {2, 1, 3, 1},       // 0.67
      {7, 1, 0, -1},      // no divisor
      {2000000000, 4, 2, -1},  // does not fit
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogBaseUnits, MetricsRoundHalfUpAndNeverBelowOne) {
  struct Case {
    double width, height;
    int x, y;
  } cases[] = {{6.0, 13.0, 6, 13}, {5.5, 12.49, 6, 12}, {5.49, 12.5, 5, 13}, {0.0, 0.3, 1, 1}};
  for (const Case& c : cases) {
    const auto units = platform::DialogBaseUnits::FromMetrics({c.width, c.height});
    EXPECT_EQ(units.x, c.x) << c.width;
    EXPECT_EQ(units.y, c.y) << c.height;
  }
}

TEST(DialogBaseUnits, RectangleKeepsEdgesOfSeparatelyRoundedOriginAndSize) {
  // Horizontal units are quarters of the base width and vertical ones eighths of the base height:
  // x is 5 * 6 / 4 = 7.5, rounded to 8, and the height is 14 * 13 / 8 = 22.75, rounded to 23.
  const platform::DialogBaseUnits units{6, 13};
  const RECT r = units.ToPixels(5, 5, 64, 14);  // x 7.5, y 8.125, w 96, h 22.75
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.top, 8);
  EXPECT_EQ(r.right, 8 + 96);
  EXPECT_EQ(r.bottom, 8 + 23);
}

using DialogLayout = HeadlessTest;

TEST_F(DialogLayout, TemplateUnitsBecomePixelsThroughTheDialogFont) {
  // In the second case the dialog is 100 * 7 / 4 = 175 wide and 50 * 15 / 8 = 93.75, so 94, high.
  // The button starts at 17.5, rounded to 18, and is 70 wide, which puts its right edge at 88.
  struct Case {
    double width, height;
    RECT client, okButton;
  } cases[] = {
      {6, 13, {0, 0, 150, 81}, {15, 16, 75, 39}},  // 100x50 du; OK at 10,10 40x14
      {7, 15, {0, 0, 175, 94}, {18, 19, 88, 45}},
  };
  for (const Case& c : cases) {
    // Has to come before the window is created, because the rectangles are read straight after
    // creation.
    Backend().SetFontMetrics({c.width, c.height});
    HWND dialog = platform::CreateDialogWindow(probe::kDialog, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // Compares sizes, not positions, so the test does not depend on where the dialog is placed.
    EXPECT_EQ(dialog->rect.right - dialog->rect.left, c.client.right);
    EXPECT_EQ(dialog->rect.bottom - dialog->rect.top, c.client.bottom);
    const platform::Window* ok = dialog->FindChild(IDOK);
    ASSERT_NE(ok, nullptr);
    // The button's rectangle is relative to the dialog: 10 units at a base width of 6 give 15,
    // with no offset added.
    EXPECT_EQ(ok->rect.left, c.okButton.left);
    EXPECT_EQ(ok->rect.top, c.okButton.top);
    EXPECT_EQ(ok->rect.right, c.okButton.right);
    EXPECT_EQ(ok->rect.bottom, c.okButton.bottom);
    // Each round destroys its dialog, as the fixture's TearDown fails when a window is left.
    platform::DestroyWindow(dialog);
  }
}

TEST_F(DialogLayout, ControlsGetTheirKindAndStateFromClassAndStyles) {
  HWND dialog = platform::CreateDialogWindow(probe::kDialog, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  struct Case {
    int id;
    platform::WindowKind kind;
    bool enabled, visible, defaultButton;
  } cases[] = {
      {IDOK, platform::WindowKind::PushButton, true, true, true},
      {IDCANCEL, platform::WindowKind::PushButton, true, true, false},
      {probe::kListId, platform::WindowKind::ListView, true, true, false},
      {-1, platform::WindowKind::StaticIcon, true, true, false},
      {probe::kDisabledId, platform::WindowKind::PushButton, false, true, false},
  };
  for (const Case& c : cases) {
    const platform::Window* control = dialog->FindChild(c.id);
    // Stops the test here, since the lines below read through the pointer.
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_EQ(control->kind, c.kind) << c.id;
    EXPECT_EQ(control->enabled, c.enabled) << c.id;
    EXPECT_EQ(control->visible, c.visible) << c.id;
    EXPECT_EQ(control->defaultButton, c.defaultButton) << c.id;
    EXPECT_EQ(control->parent, dialog);
  }
  // The static icon has the id -1 in the template, and the lookup by id finds it like any other
  // control.
  EXPECT_EQ(dialog->FindChild(-1)->icon, platform::FindIconResource(probe::kIcon));
  EXPECT_NE(dialog->FindChild(probe::kListId)->list, nullptr);
  EXPECT_FALSE(dialog->visible);  // shown by DoModal, not by creation
  platform::DestroyWindow(dialog);
}

TEST_F(DialogLayout, UnknownTemplateMakesNoWindow) {
  EXPECT_EQ(platform::CreateDialogWindow(999, nullptr, nullptr), nullptr);
  // A failed creation must not leave a half-made native window behind.
  EXPECT_EQ(Backend().NativeWindowsAlive(), 0);
}

}  // namespace
