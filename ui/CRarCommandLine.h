// What Tamblo was started with: an archive to open in the window, or one of
//   --help, --version,
//   --extract-here ARCHIVE       into the archive's own folder (a folder named
//                                after the archive when several entries lie
//                                at its top),
//   --extract-to DIR ARCHIVE     into DIR,
// the last two with the progress window and the same questions as Extract
// All, and no main window.
#pragma once

#include "Afx.h"

class CRarCommandLine : public CCommandLineInfo {
public:
  enum class Action { Open, Help, Version, ExtractHere, ExtractTo };

  void ParseParam(const char* param, BOOL flag, BOOL last) override;
  // An unknown option, a missing or a surplus argument.
  bool IsBad() const;

  Action m_action = Action::Open;
  CString m_strDestFolder;  // --extract-to's DIR

private:
  bool m_bWantFolder = false;
  bool m_bBad = false;
};

// The text --help prints.
const char* CommandLineUsage();
