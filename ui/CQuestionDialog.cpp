/*
 * Shows one question and ends with the id of the pressed button. Only ids from IDC_ANSWER_FIRST to
 * IDC_ANSWER_LAST reach OnAnswer, so a new answer button needs an id in that range.
 */
#include "CQuestionDialog.h"

#include "resource.h"

BEGIN_MESSAGE_MAP(CQuestionDialog, CDialog)
  ON_COMMAND_RANGE(IDC_ANSWER_FIRST, IDC_ANSWER_LAST, OnAnswer)
END_MESSAGE_MAP()

CQuestionDialog::CQuestionDialog(UINT templateId, const CString& question, CWnd* pParent)
    : CDialog(templateId, pParent), m_strQuestion(question) {}

CQuestionDialog::~CQuestionDialog() = default;

BOOL CQuestionDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetWindowText(::GetDlgItem(m_hWnd, IDC_QUESTION_TEXT), m_strQuestion);
  return TRUE;
}

void CQuestionDialog::OnAnswer(UINT id) { EndDialog(static_cast<int>(id)); }
