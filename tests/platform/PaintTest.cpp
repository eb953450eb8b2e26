// Painting: what a paint records, the default icon-background erase, and
// painting outside a paint the backend asked for.
#include "Afx.h"
#include "HeadlessTest.h"

namespace {

using Paint = HeadlessTest;

// Paints in two steps, an erase by message and an icon drawn directly, so that a test can check
// their order.
class CIconPainter : public CDialog {
public:
  CIconPainter() : CDialog(probe::kDialog) {}

protected:
  afx_msg void OnPaint() {
    // The paint begins in this constructor and ends in the destructor, so both drawing steps must
    // happen while dc is in scope.
    CPaintDC dc(this);
    // The device context travels in WPARAM, which lets the default handling draw into this same
    // paint.
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    dc.DrawIcon(3, 4, platform::FindIconResource(probe::kIcon));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIconPainter, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(Paint, RecordsWhatTheHandlerDrawsInOrder) {
  CIconPainter dialog;
  Backend().Then([&] {
    const auto ops = platform::PaintWindow(dialog.m_hWnd);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, platform::DrawOp::Kind::EraseIconBackground);
    EXPECT_EQ(ops[1].kind, platform::DrawOp::Kind::Icon);
    EXPECT_EQ(ops[1].x, 3);
    EXPECT_EQ(ops[1].y, 4);
    EXPECT_EQ(ops[1].icon, platform::FindIconResource(probe::kIcon));
    dialog.EndDialog(IDOK);
  });
  dialog.DoModal();
}

TEST_F(Paint, DefaultPaintingDrawsNothingAndStrayPaintsGoNowhere) {
  // No CDialog object is involved here, so there is no OnPaint and the default handling answers.
  HWND window = platform::CreateDialogWindow(probe::kDialog, nullptr, nullptr);
  EXPECT_TRUE(platform::PaintWindow(window).empty());
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  ASSERT_NE(dc, nullptr);
  // The template is 100 dialog units wide, which comes to 150 pixels at 1.5 pixels per unit.
  EXPECT_EQ(paint.rcPaint.right, 150);
  EXPECT_TRUE(DrawIcon(dc, 0, 0, platform::FindIconResource(probe::kIcon)));
  EXPECT_TRUE(EndPaint(window, &paint));
  // The icon drawn in the stray paint must not turn up in the next requested one.
  EXPECT_TRUE(platform::PaintWindow(window).empty());
  platform::DestroyWindow(window);
  EXPECT_TRUE(platform::PaintWindow(window).empty());  // a dead handle paints nothing
}

}  // namespace
