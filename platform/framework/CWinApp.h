// The application object. Exactly one exists, usually a static object of
// a class derived from this one; AfxWinMain runs it. There is no message
// pump of its own: a dialog-based program does all its work in the main
// dialog's modal loop and returns FALSE from InitInstance.
#pragma once

#include <string>
#include <vector>

#include "CCmdTarget.h"
#include "CCommandLineInfo.h"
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

  // Hands the program's arguments (those AfxWinMain was given after the
  // program's name) to the info, one by one.
  void ParseCommandLine(CCommandLineInfo& info);

  // The icon resource with this id, or null.
  HICON LoadIcon(UINT resourceId) const;
  // The user's settings for the program (the backend's SettingsStore):
  // the value under section and entry, or `fallback` when none is kept.
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR fallback = nullptr);
  // FALSE when the value could not be kept.
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
  // The three-dimensional look is the only look on this platform; kept for callers.
  BOOL Enable3dControls();

  CWnd* m_pMainWnd = nullptr;
  CString m_strAppName;
  LPCTSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;

  // Set by AfxWinMain: the arguments after the program's name.
  std::vector<std::string> m_arguments;

  // Help (ID_HELP). There is no help system: it does nothing.
  afx_msg void OnHelp();

  DECLARE_MESSAGE_MAP()
};

// The application object, or null before it is constructed / after it is destroyed.
CWinApp* AfxGetApp();
// Its main window (m_pMainWnd), or null.
CWnd* AfxGetMainWnd();
