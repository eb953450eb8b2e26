// A dialog built from a compiled template and run modally. OK and Cancel
// (IDOK / IDCANCEL commands: the buttons, Return, Escape, the close box)
// end it through OnOK / OnCancel unless a derived class handles them.
//
// A window over a long task (a progress window) is made with Create
// instead: it disables its owner and has no loop of its own (its owner
// runs one, RunModalLoop, while a worker does the task); it shows at once
// only if its template says WS_VISIBLE, and DestroyWindow ends it and gives
// the owner back its input.
#pragma once

#include "CWnd.h"

class CDialog : public CWnd {
public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Creates the window, sends WM_INITDIALOG, shows it, and runs the modal
  // loop until EndDialog; the window is destroyed before returning. The
  // owner (the parent, else the application's main window) is disabled
  // meanwhile. Returns EndDialog's result, or -1 if the window could not be made.
  virtual INT_PTR DoModal();
  void EndDialog(int result);
  // FALSE if the window could not be made.
  BOOL Create(CWnd* parent = nullptr);
  // Runs a modal loop for this (created) window until EndModalLoop;
  // returns EndModalLoop's result, -1 without a window.
  int RunModalLoop();
  void EndModalLoop(int result);
  BOOL DestroyWindow() override;
  virtual BOOL OnInitDialog();

  // Unhandled commands go on to the application object.
  BOOL OnCmdMsg(UINT id, int code) override;

protected:
  virtual void OnOK();
  virtual void OnCancel();
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()

private:
  HWND OwnerWindow() const;

  HWND m_hDisabledOwner = nullptr;  // by Create, enabled again by DestroyWindow
  bool m_bEnded = false;
  int m_nModalResult = -1;
};
