#include "CRarApp.h"

#include "CRarDialog.h"

BEGIN_MESSAGE_MAP(CRarApp, CWinApp)
  ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CRarApp::CRarApp() : CWinApp(nullptr) {}

CRarApp::~CRarApp() = default;

BOOL CRarApp::InitInstance() {
  Enable3dControls();
  CRarDialog dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  // FALSE ends the application at once instead of starting a message pump;
  // leaving here destroys the dialog, which frees the RAR module.
  return FALSE;
}
