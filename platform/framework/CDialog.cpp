/*
 * Runs dialogs in two ways over the core's windows. DoModal creates, initialises, loops and
 * destroys in one call, while Create leaves the window standing until DestroyWindow, with
 * RunModalLoop called separately. Both disable an enabled owner and must give it back its input
 * before the native window goes. Commands arrive through the message map, and OnOK and OnCancel
 * finish through EndDialog.
 */
#include "CDialog.h"

#include "CWinApp.h"
#include "WinUser.h"
#include "WindowStyles.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

// The call is qualified because derived parts are already gone in a destructor. A remembered owner
// is reason enough to run it: the window may have gone while the owner is still disabled.
CDialog::~CDialog() {
  if (IsWindow(m_hWnd) || m_hDisabledOwner) CDialog::DestroyWindow();
}

HWND CDialog::OwnerWindow() const {
  if (m_pParentWnd) return m_pParentWnd->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  // A dialog that is itself the main window must not become its own owner.
  return main && main != this ? main->m_hWnd : nullptr;
}

INT_PTR CDialog::DoModal() {
  HWND owner = OwnerWindow();
  HWND window = platform::CreateDialogWindow(m_nIDTemplate, owner, this);
  if (!window) return -1;
  m_hWnd = window;
  // Reset before WM_INITDIALOG, whose handler may already call EndDialog. In that case the loop is
  // skipped and the result stored there is returned; -1 remains if the window vanished without
  // one.
  m_bEnded = false;
  m_nModalResult = -1;
  // An owner that was already disabled, for instance by another dialog, is left alone and so is
  // not enabled too early afterwards.
  const bool disableOwner = IsWindow(owner) && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  SendMessage(WM_INITDIALOG, 0, 0);
  if (!m_bEnded && IsWindow(window)) {
    ::ShowWindow(window, SW_SHOW);
    m_nModalResult = platform::RunModalLoop(window);
  }
  // Comes before the destruction, whose flush then enables the owner natively while this window
  // still exists.
  if (disableOwner && IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (IsWindow(window)) {
    ::ShowWindow(window, SW_HIDE);
    platform::DestroyWindow(window);
  }
  m_hWnd = nullptr;
  platform::FlushChanges();
  return m_nModalResult;
}

BOOL CDialog::Create(CWnd* parent) {
  if (IsWindow(m_hWnd)) return FALSE;
  if (parent) m_pParentWnd = parent;
  HWND owner = OwnerWindow();
  HWND window = platform::CreateDialogWindow(m_nIDTemplate, owner, this);
  if (!window) return FALSE;
  m_hWnd = window;
  if (IsWindow(owner) && ::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, FALSE);
    // Remembered only if this call did the disabling, so DestroyWindow undoes no one else's.
    m_hDisabledOwner = owner;
  }
  SendMessage(WM_INITDIALOG, 0, 0);
  // The WM_INITDIALOG handler may have destroyed the window, hence the check here and again for
  // the return value.
  if (IsWindow(window) && (window->style & WS_VISIBLE)) ::ShowWindow(window, SW_SHOW);
  platform::FlushChanges();
  return IsWindow(window) ? TRUE : FALSE;
}

int CDialog::RunModalLoop() { return IsWindow(m_hWnd) ? platform::RunModalLoop(m_hWnd) : -1; }

void CDialog::EndModalLoop(int result) {
  if (m_hWnd) platform::EndModalLoop(m_hWnd, result);
}

BOOL CDialog::DestroyWindow() {
  if (m_hDisabledOwner) {
    if (IsWindow(m_hDisabledOwner)) ::EnableWindow(m_hDisabledOwner, TRUE);
    // Cleared so that a second call, such as the destructor's, does not enable the owner again.
    m_hDisabledOwner = nullptr;
  }
  const BOOL destroyed = CWnd::DestroyWindow();
  platform::FlushChanges();
  return destroyed;
}

void CDialog::EndDialog(int result) {
  // Stored as well as passed to the loop, since during WM_INITDIALOG there is no loop yet to
  // receive the result.
  m_bEnded = true;
  m_nModalResult = result;
  if (m_hWnd) platform::EndModalLoop(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

void CDialog::OnOK() {
  // Data that fails the exchange keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT id, int code) {
  // The dialog's own tables come first. Only plain commands go on to the application; other
  // notification codes end here.
  if (CWnd::OnCmdMsg(id, code)) return TRUE;
  CWinApp* app = AfxGetApp();
  return code == static_cast<int>(CN_COMMAND) && app ? app->OnCmdMsg(id, code) : FALSE;
}
