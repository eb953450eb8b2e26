#include "CProgressDialog.h"

#include <cstring>
#include <string>

#include "ProgressText.h"
#include "WindowSystem.h"
#include "resource.h"

namespace {

// Bar positions: fine enough for a smooth bar, far inside an int.
constexpr int kBarRange = 10000;
// A window for a task that ends sooner than this would only flicker.
constexpr int kShowAfterRefreshes = 25;

int BarPosition(uint64_t done, uint64_t total) {
  if (total == 0) return 0;
  return static_cast<int>(static_cast<long double>(done) * kBarRange / static_cast<long double>(total));
}

}  // namespace

BEGIN_MESSAGE_MAP(CProgressDialog, CDialog)
  ON_MESSAGE(WM_TASK_START, OnTaskStart)
  ON_MESSAGE(WM_TASK_PROGRESS, OnTaskProgress)
  ON_MESSAGE(WM_TASK_PASSWORD, OnTaskPassword)
  ON_MESSAGE(WM_TASK_QUESTION, OnTaskQuestion)
  ON_MESSAGE(WM_TASK_DONE, OnTaskDone)
END_MESSAGE_MAP()

CProgressDialog::CProgressDialog(const CString& archiveName, CWnd* pParent, Work work, PasswordSource* passwords,
                                 ExtractQuestions* questions)
    : CDialog(IDD_PROGRESS, pParent),
      m_strArchiveName(archiveName),
      m_work(work),
      m_pPasswords(passwords),
      m_pQuestions(questions) {}

CProgressDialog::~CProgressDialog() = default;

BOOL CProgressDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bar.SubclassDlgItem(IDC_PROGRESS_BAR, this);
  m_bar.SetRange32(0, kBarRange);
  ::SetAccessibleName(m_bar.m_hWnd, "Progress");
  SetItemText(IDC_PROGRESS_ARCHIVE, m_strArchiveName);
  if (m_work == Work::Test) SetWindowText("Testing");
  if (m_work == Work::Load) {
    SetWindowText("Loading");
    m_bar.ShowWindow(SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_PROGRESS_AMOUNT), SW_HIDE);
  }
  return TRUE;
}

bool CProgressDialog::RunTask(const Task& task) {
  if (!Create(m_pParentWnd)) return RunHere(task);
  const int interval = platform::RefreshIntervalMs();
  m_channel = std::make_unique<CTaskChannel>(m_hWnd, interval);
  m_started = Clock::now();
  m_showAt = m_started + std::chrono::milliseconds(interval) * kShowAfterRefreshes;
  m_bResult = false;
  // The worker starts from inside the loop, so that the loop is there to
  // hear whatever it posts.
  WorkerStart start{&task, m_channel.get()};
  m_pStart = &start;
  PostMessage(WM_TASK_START);
  // Ended by WM_TASK_DONE; any other end (the window destroyed under it)
  // leaves the worker to be stopped.
  const int ended = RunModalLoop();
  if (ended != IDOK) m_channel->Abandon();
  const bool started = m_worker != nullptr;
  m_worker.reset();
  m_pStart = nullptr;
  DestroyWindow();
  m_channel.reset();
  m_bShown = false;
  return started ? m_bResult : RunHere(task);
}

LRESULT CProgressDialog::OnTaskStart(WPARAM, LPARAM) {
  if (m_pStart) m_worker = AfxBeginThread(&CProgressDialog::RunWorker, m_pStart);
  if (!m_worker) EndModalLoop(IDABORT);
  return 0;
}

UINT CProgressDialog::RunWorker(LPVOID param) {
  const WorkerStart& start = *static_cast<const WorkerStart*>(param);
  start.channel->Finish((*start.task)(*start.channel));
  return 0;
}

// Without a window or a thread the task runs here, reporting nowhere and
// with every question refused (there is nothing to ask through).
bool CProgressDialog::RunHere(const Task& task) {
  CTaskChannel channel(nullptr, 0);
  return task(channel);
}

// Return must not end the window: only the task's end does.
void CProgressDialog::OnOK() {}

void CProgressDialog::OnCancel() {
  if (m_channel) m_channel->Cancel();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
}

void CProgressDialog::ShowWhenDue() {
  if (m_bShown || Clock::now() < m_showAt) return;
  m_bShown = true;
  ShowWindow(SW_SHOW);
}

LRESULT CProgressDialog::OnTaskProgress(WPARAM, LPARAM) {
  if (!m_channel) return 0;
  const CTaskChannel::Report report = m_channel->TakeReport();
  if (m_channel->Cancelled()) return 0;
  ShowWhenDue();
  Show(report);
  return 0;
}

void CProgressDialog::Show(const CTaskChannel::Report& report) {
  if (m_work == Work::Load) {
    SetItemText(IDC_PROGRESS_ENTRY, EntryCount(report.listed));
    return;
  }
  SetItemText(IDC_PROGRESS_ENTRY, CString(report.entry));
  // Without the listing's total the bar and the amount follow the entry.
  const bool whole = report.total != 0;
  const uint64_t done = whole ? report.done : report.entryDone;
  const uint64_t total = whole ? report.total : report.entrySize;
  m_bar.SetPos(BarPosition(done, total));
  const double elapsed = std::chrono::duration<double>(Clock::now() - m_started).count();
  SetItemText(IDC_PROGRESS_AMOUNT, ProgressText(done, total, whole ? elapsed : 0.0));
}

LRESULT CProgressDialog::OnTaskPassword(WPARAM, LPARAM lParam) {
  auto* question = reinterpret_cast<CTaskChannel::PasswordQuestion*>(lParam);
  if (!m_channel || question == nullptr) return 0;
  std::string password;
  const CString archive(question->archive);
  const bool given = m_pPasswords != nullptr && m_pPasswords->GetPassword(archive, question->attempt, password);
  m_channel->Answer(*question, given, password);
  return 0;
}

LRESULT CProgressDialog::OnTaskQuestion(WPARAM, LPARAM lParam) {
  auto* question = reinterpret_cast<CTaskChannel::ExtractQuestion*>(lParam);
  if (!m_channel || question == nullptr) return 0;
  using Kind = CTaskChannel::ExtractQuestion::Kind;
  const CString entry(question->entry);
  if (question->kind == Kind::Overwrite) {
    question->overwrite =
        m_pQuestions ? m_pQuestions->AskOverwrite(entry, CString(question->path)) : OverwriteAnswer::Cancel;
  } else {
    question->goOn = m_pQuestions != nullptr && m_pQuestions->GoOnAfterDamage(entry);
  }
  m_channel->Answered(*question);
  return 0;
}

LRESULT CProgressDialog::OnTaskDone(WPARAM wParam, LPARAM) {
  m_bResult = wParam != 0;
  EndModalLoop(IDOK);
  return 0;
}

void CProgressDialog::SetItemText(int id, const CString& text) {
  ::SetWindowText(::GetDlgItem(m_hWnd, id), text);
}
