// The application: shows the main dialog modally and ends when it closes.
// No frame window, no documents, no message pump of its own. Its one
// argument, when given, is an archive the dialog loads at start; the
// options (CRarCommandLine) print help or the version, or extract an
// archive with the progress window alone.
#pragma once

#include "Afx.h"

class CRarApp : public CWinApp {
public:
  CRarApp();
  ~CRarApp() override;

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};
