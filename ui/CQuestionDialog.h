// A question with a row of buttons: the template's IDC_QUESTION_TEXT shows
// the question, and each push button ends the dialog with its own id as
// DoModal's result (Escape and the close box with IDCANCEL).
#pragma once

#include "Afx.h"

class CQuestionDialog : public CDialog {
public:
  CQuestionDialog(UINT templateId, const CString& question, CWnd* pParent = nullptr);
  ~CQuestionDialog() override;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnAnswer(UINT id);

  DECLARE_MESSAGE_MAP()

private:
  CString m_strQuestion;
};
