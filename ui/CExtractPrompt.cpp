/*
 * Puts an extraction's two questions to the user in modal dialogs and turns the id of the button
 * pressed into an answer. The dialog blocks until it is closed, so each method returns with the
 * decision made. An id that is not one of the expected buttons gets the cautious answer: cancel,
 * or stop.
 */
#include "CExtractPrompt.h"

#include <string>

#include "CQuestionDialog.h"
#include "resource.h"

namespace {

std::string Quoted(const CString& text) { return "\"" + text.str() + "\""; }

}  // namespace

OverwriteAnswer CExtractPrompt::AskOverwrite(const CString& entryName, const CString& path) {
  const CString question(Quoted(entryName) + " is already there:\n" + path.str() +
                         "\n\nReplace it with the one from the archive?");
  CQuestionDialog dialog(IDD_OVERWRITE, question, m_pOwner);
  switch (dialog.DoModal()) {
    case IDC_REPLACE: return OverwriteAnswer::Replace;
    case IDC_SKIP: return OverwriteAnswer::Skip;
    case IDC_REPLACE_ALL: return OverwriteAnswer::ReplaceAll;
    case IDC_SKIP_ALL: return OverwriteAnswer::SkipAll;
    // IDCANCEL from Escape or the close box lands here, so a file is replaced only after a click
    // on a replace button.
    default: return OverwriteAnswer::Cancel;
  }
}

bool CExtractPrompt::GoOnAfterDamage(const CString& entryName) {
  const CString question("The entry " + Quoted(entryName) +
                         " is damaged and was not written.\n\nContinue with the entries after it, or stop here?");
  CQuestionDialog dialog(IDD_DAMAGED, question, m_pOwner);
  return dialog.DoModal() == IDC_CONTINUE;
}
