#include "CRarApp.h"

#include <cstdio>

#include "CCommandLineExtract.h"
#include "CRarCommandLine.h"
#include "CRarDialog.h"

BEGIN_MESSAGE_MAP(CRarApp, CWinApp)
  ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CRarApp::CRarApp() : CWinApp(nullptr) {}

CRarApp::~CRarApp() = default;

BOOL CRarApp::InitInstance() {
  Enable3dControls();
  // An archive given to open (as the desktop entry's %f gives it) loads as
  // soon as the window shows, as if chosen with "Load RAR".
  CRarCommandLine cmdInfo;
  ParseCommandLine(cmdInfo);
  if (cmdInfo.IsBad() || cmdInfo.m_action == CRarCommandLine::Action::Help) {
    std::fputs(CommandLineUsage(), cmdInfo.IsBad() ? stderr : stdout);
    return FALSE;
  }
  if (cmdInfo.m_action == CRarCommandLine::Action::Version) {
    std::fputs("Tamblo 1.0\n", stdout);
    return FALSE;
  }
  if (cmdInfo.m_action != CRarCommandLine::Action::Open) {
    CCommandLineExtract extraction;
    extraction.Run(cmdInfo.m_strFileName, cmdInfo.m_strDestFolder,
                   cmdInfo.m_action == CRarCommandLine::Action::ExtractHere);
    return FALSE;
  }
  CRarDialog dlg;
  dlg.LoadAtStart(cmdInfo.m_strFileName);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  // FALSE ends the application at once instead of starting a message pump;
  // leaving here destroys the dialog, which frees the RAR module.
  return FALSE;
}
