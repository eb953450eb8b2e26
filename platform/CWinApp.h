// The application object. Exactly one exists, usually a static object of
// a class derived from this one; AfxWinMain runs it. There is no message
// pump of its own: a dialog-based program does all its work in the main
// dialog's modal loop and returns FALSE from InitInstance.
#pragma once

#include "CCmdTarget.h"
#include "CWnd.h"

class CWinApp : public CCmdTarget {
public:
  // A null name means the executable's file name.
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitApplication();
  virtual BOOL InitInstance();
  // The message pump of a program with modeless windows. None exists here:
  // it only calls ExitInstance.
  virtual int Run();
  virtual int ExitInstance();

  // The icon resource with this id, or null.
  HICON LoadIcon(UINT resourceId) const;
  // The three-dimensional look is the only look on this platform; kept for callers.
  BOOL Enable3dControls();

  CWnd* m_pMainWnd = nullptr;
  CString m_strAppName;
  LPCTSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;

  // Help (ID_HELP). There is no help system: it does nothing.
  afx_msg void OnHelp();

  DECLARE_MESSAGE_MAP()
};

// The application object, or null before it is constructed / after it is destroyed.
CWinApp* AfxGetApp();
// Its main window (m_pMainWnd), or null.
CWnd* AfxGetMainWnd();
