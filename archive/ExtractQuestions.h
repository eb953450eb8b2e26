// What an extraction asks its user between entries: whether to write over a
// file that is already there, and whether to go on after a damaged entry.
// The program's implementation is the progress window's; without one (the
// default) existing files are left to the module, which replaces them, and a
// damaged entry ends the extraction.
#pragma once

#include "CString.h"

enum class OverwriteAnswer { Replace, Skip, ReplaceAll, SkipAll, Cancel };

class ExtractQuestions {
public:
  virtual ~ExtractQuestions() = default;

  // `entryName` as the archive has it; `path` the file on disk (UTF-8).
  virtual OverwriteAnswer AskOverwrite(const CString& entryName, const CString& path) = 0;
  // The entry failed its checks and was not written: true goes on with the
  // entries after it, false stops there.
  virtual bool GoOnAfterDamage(const CString& entryName) = 0;
};
