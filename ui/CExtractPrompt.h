// The program's answers to an extraction's questions, asked of the user on
// the UI thread: the file-exists question (Replace, Skip, Replace all, Skip
// all, Cancel) and the damaged-entry one (Continue, or Stop, the default).
#pragma once

#include "Afx.h"
#include "ExtractQuestions.h"

class CExtractPrompt : public ExtractQuestions {
public:
  explicit CExtractPrompt(CWnd* owner) : m_pOwner(owner) {}

  OverwriteAnswer AskOverwrite(const CString& entryName, const CString& path) override;
  bool GoOnAfterDamage(const CString& entryName) override;

private:
  CWnd* m_pOwner;
};
