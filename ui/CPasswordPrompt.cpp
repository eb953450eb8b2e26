#include "CPasswordPrompt.h"

#include <cstring>

#include "CPasswordDialog.h"
#include "PathSeparators.h"

namespace {

CString FileNameOf(const CString& path) { return CString(platform::FileNameOf(path.str())); }

}  // namespace

CPasswordPrompt::~CPasswordPrompt() { Forget(); }

void CPasswordPrompt::Forget() {
  explicit_bzero(m_password.data(), m_password.size());
  m_password.clear();
  m_strArchive.Empty();
  m_bKept = false;
}

bool CPasswordPrompt::GetPassword(const CString& archiveName, unsigned attempt, std::string& password) {
  // A first question about the archive whose password is kept: answer it
  // without asking. Any later one means the last answer was wrong.
  if (attempt == 0 && Keeps(archiveName)) {
    password = m_password;
    return true;
  }
  const bool wrongBefore = attempt > 0;
  Forget();
  CPasswordDialog dialog(FileNameOf(archiveName), wrongBefore, m_pOwner);
  if (dialog.DoModal() != IDOK) return false;
  m_password = dialog.TakePassword();
  m_strArchive = archiveName;
  m_bKept = true;
  password = m_password;
  return true;
}
