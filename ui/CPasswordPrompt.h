// The program's password source: asks the user in the password prompt and
// keeps the answer for the archive it opened, so that Load and then Extract
// All ask once. While another archive is being loaded the loaded one's
// password stays beside the new answer; KeepOnly then keeps the password of
// whichever archive ends up loaded. Forget wipes them all.
#pragma once

#include <string>
#include <vector>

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
  bool Keeps(const CString& archiveName) const { return Find(archiveName) != nullptr; }
  // Wipes every password but this archive's (after a Load, whether it stood or not).
  void KeepOnly(const CString& archiveName);
  void Forget();

private:
  struct Kept {
    CString archive;
    std::string password;
  };
  const Kept* Find(const CString& archiveName) const;
  void Drop(const CString& archiveName);

  CWnd* m_pOwner;
  std::vector<Kept> m_kept;  // the loaded archive's and the one being loaded's, at most
};
