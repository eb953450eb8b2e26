// Extracting an archive named on the command line, with no main window:
// the progress window, the password prompt and Extract All's questions, and
// a message box when it fails (success says nothing, as Extract All).
#pragma once

#include <string>
#include <vector>

#include "Afx.h"
#include "CExtractPrompt.h"
#include "CPasswordPrompt.h"
#include "CRarArchive.h"

class CCommandLineExtract {
public:
  // `folder` is where the entries go; with `here`, the archive's own folder
  // instead, or a folder named after the archive inside it when several
  // entries lie at the archive's top. True when everything was extracted.
  bool Run(const CString& archivePath, const CString& folder, bool here);

private:
  bool Load(const CString& archivePath);
  bool ExtractInto(const CString& folder);
  void ShowFailure(const CString& archivePath);

  // Before the archive, so they outlive its last question.
  CPasswordPrompt m_passwords{nullptr};
  CExtractPrompt m_questions{nullptr};
  CRarArchive m_archive;
};

// The folder --extract-here writes into, from the archive's path and its
// entries' names.
std::string ExtractHereFolder(const std::string& archivePath, const std::vector<std::string>& names);
