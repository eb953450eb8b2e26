#include "CProgressDialog.h"

#include "resource.h"

namespace {

// Bar positions: fine enough for a smooth bar, far inside an int.
constexpr int kBarRange = 10000;
// A window for an extraction that ends sooner than this would only flicker.
constexpr int kShowAfterIntervals = 10;
constexpr int kListStride = 256;

int BarPosition(uint64_t done, uint64_t total) {
  if (total == 0) return 0;
  return static_cast<int>(static_cast<long double>(done) * kBarRange / static_cast<long double>(total));
}

}  // namespace

CProgressDialog::CProgressDialog(const CString& archiveName, CWnd* pParent, Work work)
    : CDialog(IDD_PROGRESS, pParent),
      m_strArchiveName(archiveName),
      m_pOwner(pParent),
      m_work(work),
      m_interval(std::chrono::milliseconds(platform::PumpIntervalMs())),
      m_showAt(Clock::now() + m_interval * kShowAfterIntervals),
      m_nextRefresh(m_showAt) {}

CProgressDialog::~CProgressDialog() { Close(); }

BOOL CProgressDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bar.SubclassDlgItem(IDC_PROGRESS_BAR, this);
  m_bar.SetRange32(0, kBarRange);
  ::SetWindowText(::GetDlgItem(m_hWnd, IDC_PROGRESS_ARCHIVE), m_strArchiveName);
  if (m_work == Work::Load) {
    SetWindowText("Loading");
    m_bar.ShowWindow(SW_HIDE);
  }
  return TRUE;
}

// Return must not end the window: only the extraction's end does.
void CProgressDialog::OnOK() {}

void CProgressDialog::OnCancel() {
  m_bCancelled = true;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
}

void CProgressDialog::Show() {
  m_bShown = true;
  Create(m_pOwner);
}

void CProgressDialog::Close() {
  if (m_bShown) DestroyWindow();
  m_bShown = false;
}

bool CProgressDialog::Due() {
  const Clock::time_point now = Clock::now();
  if (now < m_nextRefresh) return false;
  m_nextRefresh = now + m_interval;
  if (!m_bShown) Show();
  return true;
}

bool CProgressDialog::OnProgress(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done,
                                 uint64_t total) {
  if (m_bCancelled) return false;
  if (!Due()) return true;
  Refresh(entryName, entryDone, entrySize, done, total);
  platform::PumpPending();
  return !m_bCancelled;
}

bool CProgressDialog::OnListed(int entries) {
  // A listing goes at millions of entries a second: the clock is read for
  // one entry in kListStride only.
  if (m_bCancelled) return false;
  if (entries % kListStride != 0 || !Due()) return true;
  if (IsWindow(m_hWnd)) {
    CString count;
    count.Format("%d entries", entries);
    ::SetWindowText(::GetDlgItem(m_hWnd, IDC_PROGRESS_ENTRY), count);
  }
  platform::PumpPending();
  return !m_bCancelled;
}

void CProgressDialog::Refresh(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done,
                              uint64_t total) {
  if (!IsWindow(m_hWnd)) return;
  ::SetWindowText(::GetDlgItem(m_hWnd, IDC_PROGRESS_ENTRY), entryName);
  // Without the listing's total the bar follows the entry.
  m_bar.SetPos(total != 0 ? BarPosition(done, total) : BarPosition(entryDone, entrySize));
}
