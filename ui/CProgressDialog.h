// The progress window of Extract All: the archive's name, the entry being
// written, a bar for the whole archive and "Cancel". Load RAR shows the
// same window, captioned "Loading", with the count of entries listed and
// no bar. It appears only once the work has gone on for a moment (a quick
// one shows nothing), and it keeps the program's windows drawing by
// pumping the display between the reports, at most every PumpIntervalMs.
#pragma once

#include <chrono>

#include "Afx.h"
#include "ExtractProgress.h"
#include "ListProgress.h"

class CProgressDialog : public CDialog, public ExtractProgress, public ListProgress {
public:
  enum class Work { Extract, Load };
  CProgressDialog(const CString& archiveName, CWnd* pParent, Work work = Work::Extract);
  ~CProgressDialog() override;

  bool OnProgress(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done,
                  uint64_t total) override;
  bool OnListed(int entries) override;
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
  // True when the window should be refreshed (and the display pumped) now.
  bool Due();
  void Refresh(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done, uint64_t total);

  CString m_strArchiveName;
  CWnd* m_pOwner;
  Work m_work;
  CProgressCtrl m_bar;
  Clock::duration m_interval;
  Clock::time_point m_showAt;
  Clock::time_point m_nextRefresh;
  bool m_bShown = false;
  bool m_bCancelled = false;
};
