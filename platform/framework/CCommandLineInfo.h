// What the program was started with, the framework's way: ParseCommandLine
// (CWinApp) hands each argument to ParseParam, flags (after '-') without
// their dash; the default keeps the first argument that is no flag as the
// file to open. "--" ends the flags, so a file named "-x.rar" can be given.
#pragma once

#include "CString.h"
#include "WinTypes.h"

class CCommandLineInfo {
public:
  virtual ~CCommandLineInfo() = default;
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);

  CString m_strFileName;  // the file given to open, or empty
};
