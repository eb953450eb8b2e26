// The password prompt: the archive's name, a masked field, OK and Cancel,
// and "Wrong password" when the last answer did not open it. The answer is
// taken out once and wiped here.
#pragma once

#include <string>

#include "Afx.h"

class CPasswordDialog : public CDialog {
public:
  CPasswordDialog(const CString& archiveName, bool wrongBefore, CWnd* pParent = nullptr);
  ~CPasswordDialog() override;

  // The password typed (UTF-8), moved out: the dialog keeps no copy.
  std::string TakePassword();

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  CString m_strArchiveName;
  bool m_bWrongBefore;
  std::string m_password;
};
