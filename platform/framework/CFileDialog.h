// The file-open dialog, shown by the backend's native chooser. Only the
// open form exists: a save dialog (bOpenFileDialog FALSE) cancels at once.
// Not a window of the core: the chooser lives entirely in the backend.
#pragma once

#include "CString.h"
#include "WinTypes.h"

class CWnd;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// The part of the dialog's request a caller may change before DoModal.
struct OPENFILENAME {
  LPCTSTR lpstrInitialDir = nullptr;  // where the dialog starts; null: the user's documents
  LPCTSTR lpstrTitle = nullptr;       // null: "Open"
};

class CFileDialog {
public:
  explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                       CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;

  // IDOK with a chosen path, IDCANCEL otherwise.
  virtual INT_PTR DoModal();
  // The chosen file's full path; empty before DoModal and after a cancel.
  CString GetPathName() const { return m_strPathName; }
  // The chosen file's name without its folder.
  CString GetFileName() const;

  OPENFILENAME m_ofn;

private:
  BOOL m_bOpenFileDialog;
  CString m_strDefExt;
  CString m_strFileName;
  DWORD m_dwFlags;
  CString m_strFilter;
  CWnd* m_pParentWnd;
  CString m_strPathName;
};
