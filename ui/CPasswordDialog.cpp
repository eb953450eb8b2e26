/*
 * Copies the typed password out of the edit field on OK and holds it until TakePassword moves it
 * out; the destructor wipes whatever is left. After Cancel nothing has been copied, so callers
 * check DoModal's result first.
 */
#include "CPasswordDialog.h"

#include <cstring>

#include "resource.h"
#include "Wipe.h"

CPasswordDialog::CPasswordDialog(const CString& archiveName, bool wrongBefore, CWnd* pParent)
    : CDialog(IDD_PASSWORD, pParent), m_strArchiveName(archiveName), m_bWrongBefore(wrongBefore) {}

CPasswordDialog::~CPasswordDialog() { platform::Wipe(m_password.data(), m_password.size()); }

BOOL CPasswordDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetWindowText(::GetDlgItem(m_hWnd, IDC_PASSWORD_ARCHIVE), m_strArchiveName);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_PASSWORD_WRONG), m_bWrongBefore ? SW_SHOW : SW_HIDE);
  // Not the label before it, which names the archive.
  ::SetAccessibleName(::GetDlgItem(m_hWnd, IDC_PASSWORD_EDIT), "Password");
  return TRUE;
}

void CPasswordDialog::OnOK() {
  HWND edit = ::GetDlgItem(m_hWnd, IDC_PASSWORD_EDIT);
  const int length = ::GetWindowTextLength(edit);
  // GetWindowText also writes a terminating null: a text of 8 bytes needs a buffer of 9, cut back
  // to 8 below.
  std::string typed(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowText(edit, typed.data(), length + 1);
  typed.resize(static_cast<size_t>(length));
  // Wiped before the swap, which hands the old contents to typed, and typed is freed without being
  // cleared.
  platform::Wipe(m_password.data(), m_password.size());
  m_password.swap(typed);
  // The field's copy goes now; the dialog's window goes right after.
  ::SetWindowText(edit, "");
  CDialog::OnOK();
}

std::string CPasswordDialog::TakePassword() {
  std::string taken;
  taken.swap(m_password);
  return taken;
}
