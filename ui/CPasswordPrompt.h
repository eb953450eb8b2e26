// The program's password source: asks the user in the password prompt and
// keeps the answer for the archive it opened, so that Load and then Extract
// All ask once. Forget wipes it (another archive loaded, the program ends).
#pragma once

#include <string>

#include "Afx.h"
#include "PasswordSource.h"

class CPasswordPrompt : public PasswordSource {
public:
  explicit CPasswordPrompt(CWnd* owner) : m_pOwner(owner) {}
  ~CPasswordPrompt() override;
  CPasswordPrompt(const CPasswordPrompt&) = delete;
  CPasswordPrompt& operator=(const CPasswordPrompt&) = delete;

  bool GetPassword(const CString& archiveName, unsigned attempt, std::string& password) override;

  // True while a password is kept for this archive.
  bool Keeps(const CString& archiveName) const { return m_bKept && archiveName == m_strArchive; }
  void Forget();

private:
  CWnd* m_pOwner;
  CString m_strArchive;
  std::string m_password;
  bool m_bKept = false;
};
