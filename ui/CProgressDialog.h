// The progress window of Extract All: the archive's name, the entry being
// written, a bar for the whole archive and "Cancel". It appears only once
// the extraction has gone on for a moment (a quick one shows nothing), and
// it keeps the program's windows drawing by pumping the display between
// the module's reports, at most every PumpIntervalMs.
#pragma once

#include <chrono>

#include "Afx.h"
#include "ExtractProgress.h"

class CProgressDialog : public CDialog, public ExtractProgress {
public:
  CProgressDialog(const CString& archiveName, CWnd* pParent);
  ~CProgressDialog() override;

  bool OnProgress(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done,
                  uint64_t total) override;
  // Takes the window down (if it was shown).
  void Close();
  bool Cancelled() const { return m_bCancelled; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

private:
  using Clock = std::chrono::steady_clock;

  void Show();
  void Refresh(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done, uint64_t total);

  CString m_strArchiveName;
  CWnd* m_pOwner;
  CProgressCtrl m_bar;
  Clock::duration m_interval;
  Clock::time_point m_showAt;
  Clock::time_point m_nextRefresh;
  bool m_bShown = false;
  bool m_bCancelled = false;
};
