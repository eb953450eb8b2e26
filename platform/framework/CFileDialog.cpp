/*
 * Turns the caller's settings into one request for the backend's chooser, waits for the answer and
 * keeps the chosen path. Settings in m_ofn are read when DoModal runs, so they must be set before
 * it, and the strings they point at must still be alive then.
 */
#include "CFileDialog.h"

#include "Backend.h"
#include "CWinApp.h"
#include "Messages.h"
#include "WindowSystem.h"

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog),
      m_strDefExt(defaultExtension),
      m_strFileName(fileName),
      m_dwFlags(flags),
      m_strFilter(filter),
      m_pParentWnd(parent) {}

INT_PTR CFileDialog::DoModal() {
  // Cleared first, so a cancel after an earlier success does not leave the old path behind.
  m_strPathName.Empty();
  platform::Backend* backend = platform::CurrentBackend();
  if (!m_bOpenFileDialog || !backend) return IDCANCEL;
  platform::OpenFileRequest request;
  // Without a parent the application's main window becomes the owner; with neither, the request
  // carries null.
  CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  request.owner = owner ? owner->m_hWnd : nullptr;
  // Not the working directory: started from a file manager, that is the program's own folder.
  request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "Open";
  request.initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
  request.initialName = m_strFileName.str();
  request.defaultExtension = m_strDefExt.str();
  request.filter = m_strFilter.str();
  request.flags = m_dwFlags;
  // The chooser does its work inside the next call, so pending changes to the program's windows
  // are delivered first.
  platform::FlushChanges();
  const std::optional<std::string> chosen = backend->ChooseOpenFile(request);
  // An empty path counts as a cancel, so IDOK always comes with a path.
  if (!chosen || chosen->empty()) return IDCANCEL;
  m_strPathName = CString(*chosen);
  return IDOK;
}

// Takes what follows the last slash: "/docs/a.rar" gives "a.rar". A path without a slash is
// returned whole, and one that ends in a slash gives an empty name.
CString CFileDialog::GetFileName() const {
  const std::string& path = m_strPathName.str();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? m_strPathName : CString(path.substr(slash + 1));
}
