/*
 * Links a worker thread to its window through one mutex, one condition variable and posted
 * messages. Progress flows out: the worker overwrites the shared report and posts a message when
 * one is due. Questions block: the worker keeps the question on its own stack, posts its address
 * and sleeps until the window's thread answers or abandons. Cancel travels back as the return
 * value of the progress calls, where false tells the caller to stop.
 */
#include "CTaskChannel.h"

#include <cstring>

#include "Wipe.h"

namespace {

// A listing goes at millions of entries a second: only one entry in this
// many is worth a look at the clock.
constexpr int kListStride = 256;

}  // namespace

CTaskChannel::CTaskChannel(HWND window, int intervalMs)
    : m_hWnd(window), m_interval(std::chrono::milliseconds(intervalMs)) {}

bool CTaskChannel::DueLocked() {
  // A message still in the queue will fetch the newest report anyway, so none is added until
  // TakeReport clears the flag. An interval of 0 lifts only the time limit below, not this one.
  if (m_bReportWaiting) return false;
  const Clock::time_point now = Clock::now();
  if (m_interval.count() != 0 && now - m_lastPost < m_interval) return false;
  m_lastPost = now;
  m_bReportWaiting = true;
  return true;
}

void CTaskChannel::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd) platform::PostMessage(m_hWnd, message, wParam, lParam);
}

bool CTaskChannel::OnProgress(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done,
                              uint64_t total) {
  if (m_bCancelled) return false;
  bool post = false;
  {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_report.entry.assign(entryName);
    m_report.entryDone = entryDone;
    m_report.entrySize = entrySize;
    m_report.done = done;
    m_report.total = total;
    post = DueLocked();
  }
  // Posted with the lock released: the window takes it to read the report.
  if (post) Post(WM_TASK_PROGRESS);
  // Read again, so that a Cancel set since the first test counts now and not at the next report.
  return !m_bCancelled;
}

bool CTaskChannel::OnListed(int entries) {
  if (m_bCancelled) return false;
  if (entries % kListStride != 0) return true;
  bool post = false;
  {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_report.listed = entries;
    post = DueLocked();
  }
  if (post) Post(WM_TASK_PROGRESS);
  return !m_bCancelled;
}

bool CTaskChannel::Ask(UINT message, void* question, const bool& answered) {
  if (!m_hWnd) return false;
  {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_bAbandoned) return false;
  }
  Post(message, 0, reinterpret_cast<LPARAM>(question));
  std::unique_lock<std::mutex> lock(m_lock);
  // The flags are tested under the lock before sleeping, so an answer given between the post and
  // this line is not lost, and a stray wake-up goes back to waiting.
  m_answered.wait(lock, [&] { return answered || m_bAbandoned; });
  return answered;
}

bool CTaskChannel::GetPassword(const CString& archiveName, unsigned attempt, std::string& password) {
  PasswordQuestion question;
  question.archive = archiveName.str();
  question.attempt = attempt;
  const bool given = Ask(WM_TASK_PASSWORD, &question, question.answered) && question.given;
  const std::lock_guard<std::mutex> lock(m_lock);
  // After the swap the question holds the caller's former string, and that is what the next line
  // wipes.
  if (given) password.swap(question.answer);
  platform::Wipe(question.answer.data(), question.answer.size());
  return given;
}

OverwriteAnswer CTaskChannel::AskOverwrite(const CString& entryName, const CString& path) {
  ExtractQuestion question;
  question.entry = entryName.str();
  question.path = path.str();
  if (!Ask(WM_TASK_QUESTION, &question, question.answered)) return OverwriteAnswer::Cancel;
  const std::lock_guard<std::mutex> lock(m_lock);
  return question.overwrite;
}

bool CTaskChannel::GoOnAfterDamage(const CString& entryName) {
  ExtractQuestion question;
  question.kind = ExtractQuestion::Kind::Damaged;
  question.entry = entryName.str();
  if (!Ask(WM_TASK_QUESTION, &question, question.answered)) return false;
  const std::lock_guard<std::mutex> lock(m_lock);
  return question.goOn;
}

void CTaskChannel::Finish(bool result) { Post(WM_TASK_DONE, result ? 1 : 0); }

CTaskChannel::Report CTaskChannel::TakeReport() {
  const std::lock_guard<std::mutex> lock(m_lock);
  m_bReportWaiting = false;
  return m_report;
}

void CTaskChannel::Answer(PasswordQuestion& question, bool given, std::string& password) {
  const std::lock_guard<std::mutex> lock(m_lock);
  question.answer.swap(password);
  platform::Wipe(password.data(), password.size());
  password.clear();
  question.given = given;
  // Set after the other fields and under the lock: once the lock is free the worker may return
  // from Ask, and the question on its stack is soon gone.
  question.answered = true;
  m_answered.notify_all();
}

void CTaskChannel::Answered(ExtractQuestion& question) {
  const std::lock_guard<std::mutex> lock(m_lock);
  question.answered = true;
  m_answered.notify_all();
}

void CTaskChannel::Abandon() {
  m_bCancelled = true;
  // Taken so that the flag cannot change between a worker's test of it and its sleep, which would
  // lose the wake-up.
  const std::lock_guard<std::mutex> lock(m_lock);
  m_bAbandoned = true;
  m_answered.notify_all();
}
