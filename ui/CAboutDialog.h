// The About box: the program's name, version and icon, and OK. OK, Escape
// and the close box end it through the base's default handling.
#pragma once

#include "Afx.h"

class CAboutDialog : public CDialog {
public:
  CAboutDialog();
  ~CAboutDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  DECLARE_MESSAGE_MAP()
};
