// The framework's window object: a C++ object attached to one window
// handle, receiving the window's messages through its message map. The
// object and the window have separate lives: the window goes away on
// DestroyWindow (the object lets go of the handle), the object may outlive it.
#pragma once

#include <memory>

#include "CCmdTarget.h"
#include "CString.h"
#include "Window.h"

class CDataExchange;
class CMenu;

class CWnd : public CCmdTarget, public platform::MessageTarget {
public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }                      // NOLINT

  // Binds this object to an existing window (a dialog's control); FALSE if
  // the object already has one or the window is already bound.
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND Detach();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // The system menu, valid while the window lives; null when it has none or bRevert is TRUE.
  CMenu* GetSystemMenu(BOOL revert);
  HICON SetIcon(HICON icon, BOOL bigIcon);
  HICON GetIcon(BOOL bigIcon) const;
  BOOL IsIconic() const;
  void GetClientRect(LPRECT rect) const;
  void SetWindowText(LPCTSTR text);
  void GetWindowText(CString& text) const;
  BOOL EnableWindow(BOOL enable = TRUE);
  // WM_DROPFILES from now on (DropFiles.h).
  void DragAcceptFiles(BOOL accept = TRUE);
  BOOL ShowWindow(int command);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  int GetDlgCtrlID() const;
  virtual BOOL DestroyWindow();
  // A message box owned by this window; a null caption means the application's name.
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = 0);

  // Dialog data exchange: FALSE moves data into the controls, TRUE out of them.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling of the message being handled now.
  LRESULT Default();

  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnClose();

  DECLARE_MESSAGE_MAP()

private:
  struct CurrentMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };
  void ReleaseHandle();
  void ForgetMainWindow();

  CurrentMessage m_current;
  std::unique_ptr<CMenu> m_pSystemMenu;
};
