// The program's only window: a fixed-size modal dialog listing the entries
// of the archive the user loads, with "Load RAR" and "Extract All". Owns
// the archive wrapper (and so the RAR module) for its whole life. A failed
// Load or Extract All says what failed in a message box; success shows in
// the list and on disk only, except that a listing which stops short (a
// damaged or cut-off archive, a missing volume) says so beside its rows.
// Cancelling the password prompt shows nothing more. An encrypted
// archive's password is asked once and kept while that archive stays
// loaded, also through a failed Load of another. Load and Extract All run on a
// worker (the window stays live) and show a progress window with Cancel
// once they have run for a moment. Extract All asks before it writes over
// a file already there, and whether to go on after a damaged entry. The
// system menu adds Extract Selected... (the rows selected, with Shift and
// Ctrl, and what lies below a selected folder) and Test Archive, which says
// whether every entry is intact, and Properties (with the archive's comment). A click on a column header sorts the rows
// by it, a second reverses them, a third brings the window's own order back. A failed Load leaves the archive loaded
// before, rows and all. An archive given at start, or dropped on the
// window, loads as the one "Load RAR" chooses.
#pragma once

#include <chrono>
#include <vector>

#include "Afx.h"
#include "CExtractPrompt.h"
#include "CPasswordPrompt.h"
#include "CRarArchive.h"
#include "EntryOrder.h"

class CRarDialog : public CDialog {
public:
  explicit CRarDialog(CWnd* pParent = nullptr);
  ~CRarDialog() override;
  // An extraction that took at least this long ends with a window saying
  // what it wrote, and where.
  void SetLongExtraction(std::chrono::milliseconds after) { m_longExtraction = after; }
  // The archive to load once the window shows (empty: none).
  void LoadAtStart(const CString& path) { m_strStartArchive = path; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Return on the list (the window has no OK button) is not a way to end it.
  void OnOK() override;

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnLoad();
  afx_msg void OnExtractAll();
  afx_msg void OnDropFiles(HDROP hDropInfo);
  afx_msg LRESULT OnLoadAtStart(WPARAM wParam, LPARAM lParam);
  // A click on a column header: sorts the rows (EntryOrder).
  afx_msg LRESULT OnNotify(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

private:
  void AddColumns();
  // Load RAR's work once the archive is chosen.
  void LoadArchive(const CString& path);
  void ShowEntries();
  void ShowFailure(const CString& archivePath);
  void AddCommands(CMenu& systemMenu);
  // Test Archive: every entry decoded and checked, nothing written.
  void OnTestArchive();
  // Extract Selected...: the rows selected (and what lies below a folder).
  void OnExtractSelected();
  // Properties: the archive's kind, what it holds, its comment.
  void OnProperties();
  // Entry Details: the first selected row's header fields.
  void OnEntryDetails();
  // The folder browser; true once the wrapper has the folder chosen.
  bool ChooseDestination();
  // Extract All's work, for every entry or the selected ones.
  void RunExtraction(const EntrySelection* selection);
  // After a long extraction: what was written where, with Open Folder.
  void ShowExtracted();
  void ShowMessage(const CString& text);

  CListCtrl m_list;
  // Before the archive, so it outlives the archive's last question.
  CPasswordPrompt m_passwordPrompt{this};
  CExtractPrompt m_extractPrompt{this};
  CRarArchive m_archive;
  HICON m_hIcon;
  CString m_strStartArchive;
  EntryOrder m_order;
  std::vector<int> m_rowEntries;  // the entry each row shows, top row first
  std::chrono::milliseconds m_longExtraction{2000};
};
