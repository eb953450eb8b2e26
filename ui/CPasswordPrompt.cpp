/*
 * Answers password questions from a list of kept passwords, compared by the whole archive name,
 * and opens the dialog when none is kept or the last one was refused. Entries are wiped before
 * they are removed, since erasing or clearing the vector does not overwrite the text.
 */
#include "CPasswordPrompt.h"

#include <cstring>

#include "CPasswordDialog.h"
#include "PathSeparators.h"
#include "Wipe.h"

namespace {

CString FileNameOf(const CString& path) { return CString(platform::FileNameOf(path.str())); }

}  // namespace

CPasswordPrompt::~CPasswordPrompt() { Forget(); }

const CPasswordPrompt::Kept* CPasswordPrompt::Find(const CString& archiveName) const {
  for (const Kept& kept : m_kept) {
    if (kept.archive == archiveName) return &kept;
  }
  return nullptr;
}

void CPasswordPrompt::Drop(const CString& archiveName) {
  for (auto it = m_kept.begin(); it != m_kept.end();) {
    if (it->archive == archiveName) {
      platform::Wipe(it->password.data(), it->password.size());
      // erase returns the entry after the removed one, so only the other branch steps forward.
      it = m_kept.erase(it);
    } else {
      ++it;
    }
  }
}

void CPasswordPrompt::KeepOnly(const CString& archiveName) {
  for (auto it = m_kept.begin(); it != m_kept.end();) {
    if (it->archive != archiveName) {
      platform::Wipe(it->password.data(), it->password.size());
      it = m_kept.erase(it);
    } else {
      ++it;
    }
  }
}

void CPasswordPrompt::Forget() {
  for (Kept& kept : m_kept) platform::Wipe(kept.password.data(), kept.password.size());
  m_kept.clear();
}

bool CPasswordPrompt::GetPassword(const CString& archiveName, unsigned attempt, std::string& password) {
  // A first question about an archive whose password is kept: answer it
  // without asking. Any later one means the last answer was wrong.
  const Kept* kept = Find(archiveName);
  if (attempt == 0 && kept != nullptr) {
    password = kept->password;
    return true;
  }
  const bool wrongBefore = attempt > 0;
  // The refused password goes before the dialog opens: a cancelled prompt leaves none kept, and
  // the push_back below cannot add a second entry for the same archive. This may invalidate kept,
  // which is not read again.
  Drop(archiveName);
  CPasswordDialog dialog(FileNameOf(archiveName), wrongBefore, m_pOwner);
  if (dialog.DoModal() != IDOK) return false;
  m_kept.push_back({archiveName, dialog.TakePassword()});
  password = m_kept.back().password;
  return true;
}
