// Message maps: rows found along the chain from the most derived class,
// a derived row hiding its base's, ranges, unhandled commands going on to
// the application, and window messages reaching their ON_WM_ handlers.
#include <string>
#include <vector>

#include "Afx.h"
#include "HeadlessTest.h"

namespace {

std::vector<std::string> g_log;

class CBaseProbe : public CDialog {
public:
  CBaseProbe() : CDialog(probe::kDialog) {}

protected:
  afx_msg void OnFirst() { g_log.push_back("base first"); }
  afx_msg void OnSecond() { g_log.push_back("base second"); }
  afx_msg void OnRange(UINT id) { g_log.push_back("range " + std::to_string(id)); }
  afx_msg void OnPaint() { g_log.push_back("paint"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseProbe, CDialog)
  ON_COMMAND(100, OnFirst)
  ON_COMMAND(101, OnSecond)
  ON_COMMAND_RANGE(200, 209, OnRange)
  ON_WM_PAINT()
END_MESSAGE_MAP()

class CDerivedProbe : public CBaseProbe {
protected:
  afx_msg void OnSecond() { g_log.push_back("derived second"); }
  afx_msg void OnSysCommand(UINT id, LPARAM) { g_log.push_back("syscommand " + std::to_string(id)); }
  afx_msg HCURSOR OnQueryDragIcon() { return platform::FindIconResource(probe::kIcon); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedProbe, CBaseProbe)
  ON_COMMAND(101, OnSecond)
  ON_WM_SYSCOMMAND()
  ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

class CProbeApp : public CWinApp {
public:
  CProbeApp() : CWinApp("probe") {}

protected:
  afx_msg void OnAppCommand() { g_log.push_back("app"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeApp, CWinApp)
  ON_COMMAND(300, OnAppCommand)
END_MESSAGE_MAP()

class MessageMapTest : public HeadlessTest {
protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    g_log.clear();
  }
};

TEST_F(MessageMapTest, CommandsFindTheNearestRowAlongTheChain) {
  CProbeApp app;
  CDerivedProbe dialog;
  struct Case {
    UINT id;
    BOOL handled;
    const char* logged;
  } cases[] = {
      {100, TRUE, "base first"},      // only the base has it
      {101, TRUE, "derived second"},  // the derived row hides the base's
      {200, TRUE, "range 200"},
      {209, TRUE, "range 209"},
      {300, TRUE, "app"},             // nobody in the dialog's chain: the application
      {ID_HELP, TRUE, nullptr},       // CWinApp's own row (no help system: nothing happens)
      {210, FALSE, nullptr},
  };
  for (const Case& c : cases) {
    g_log.clear();
    EXPECT_EQ(dialog.OnCmdMsg(c.id, CN_COMMAND), c.handled) << c.id;
    if (c.logged)
      EXPECT_EQ(g_log, std::vector<std::string>{c.logged}) << c.id;
    else
      EXPECT_TRUE(g_log.empty()) << c.id;
  }
}

TEST_F(MessageMapTest, NotificationCodesOtherThanClicksFindNoCommandRow) {
  CDerivedProbe dialog;
  EXPECT_FALSE(dialog.OnCmdMsg(100, 5));
  EXPECT_TRUE(g_log.empty());
}

TEST_F(MessageMapTest, WindowMessagesReachTheirHandlersAndTheRestTheDefault) {
  CDerivedProbe dialog;
  Backend().Then([&] {
    HWND window = dialog.m_hWnd;
    SendMessage(window, WM_SYSCOMMAND, 0xF123, 0);  // derived OnSysCommand
    SendMessage(window, WM_PAINT);                  // base OnPaint through the chain
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(window, WM_QUERYDRAGICON)),
              platform::FindIconResource(probe::kIcon));
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // CDialog's row ends it
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(g_log, (std::vector<std::string>{"syscommand 61731", "paint"}));
}

}  // namespace
