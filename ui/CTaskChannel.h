// What a worker doing a wrapper call and the progress window share: the
// latest progress report, Cancel, and the password question. The worker
// side is the wrapper's progress sink and its source of answers (passwords,
// existing files, damaged entries); it posts to the
// window and never touches it. The window side takes the report, sets
// Cancel and answers the question, all on the UI thread.
//
// Reports are coalesced: at most one progress message waits in the queue,
// and none is posted sooner than the refresh interval after the last, so a
// fast worker cannot flood the UI thread; the window shows the latest.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "Afx.h"
#include "ExtractProgress.h"
#include "ExtractQuestions.h"
#include "ListProgress.h"
#include "PasswordSource.h"

// Messages to the progress window.
constexpr UINT WM_TASK_START = WM_APP + 0;     // the window's own: its loop runs, start the worker
constexpr UINT WM_TASK_PROGRESS = WM_APP + 1;  // a report waits in TakeReport
constexpr UINT WM_TASK_PASSWORD = WM_APP + 2;  // lParam: the PasswordQuestion to Answer
constexpr UINT WM_TASK_DONE = WM_APP + 3;      // wParam: the task's result (0 or 1)
constexpr UINT WM_TASK_QUESTION = WM_APP + 4;  // lParam: the ExtractQuestion to Answer

class CTaskChannel : public ExtractProgress, public ListProgress, public PasswordSource, public ExtractQuestions {
public:
  struct Report {
    std::string entry;  // the entry being written (UTF-8)
    uint64_t entryDone = 0;
    uint64_t entrySize = 0;
    uint64_t done = 0;   // bytes of the whole archive
    uint64_t total = 0;  // 0: not known
    int listed = 0;      // entries listed so far (a Load)
  };
  // Only std::string crosses the thread boundary: CString copies share one
  // buffer whose count is not made for two threads.
  struct PasswordQuestion {
    std::string archive;
    unsigned attempt = 0;
    std::string answer;  // wiped once taken
    bool given = false;
    bool answered = false;
  };
  struct ExtractQuestion {
    enum class Kind { Overwrite, Damaged } kind = Kind::Overwrite;
    std::string entry;
    std::string path;  // Overwrite: the file on disk
    OverwriteAnswer overwrite = OverwriteAnswer::Cancel;
    bool goOn = false;  // Damaged
    bool answered = false;
  };

  // `window` receives the messages (null: none, and every question is
  // refused); `intervalMs` is the least time between two progress messages.
  CTaskChannel(HWND window, int intervalMs);
  ~CTaskChannel() override = default;
  CTaskChannel(const CTaskChannel&) = delete;
  CTaskChannel& operator=(const CTaskChannel&) = delete;

  // ---- Worker side -----------------------------------------------------------
  bool OnProgress(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done,
                  uint64_t total) override;
  bool OnListed(int entries) override;
  // Posts the question and waits for the answer (or Abandon).
  bool GetPassword(const CString& archiveName, unsigned attempt, std::string& password) override;
  // Both post the question and wait for the answer; Abandon answers Cancel
  // and Stop.
  OverwriteAnswer AskOverwrite(const CString& entryName, const CString& path) override;
  bool GoOnAfterDamage(const CString& entryName) override;
  // The task's last word: posts WM_TASK_DONE.
  void Finish(bool result);

  // ---- UI side ----------------------------------------------------------------
  // The latest report; the next one may be posted from now on.
  Report TakeReport();
  // From now on every report answers "stop".
  void Cancel() { m_bCancelled = true; }
  bool Cancelled() const { return m_bCancelled; }
  void Answer(PasswordQuestion& question, bool given, std::string& password);
  // Once the question's answer fields are filled in.
  void Answered(ExtractQuestion& question);
  // The window stops listening before the task ends: cancel it and refuse
  // every question, so that the worker can be waited for.
  void Abandon();

private:
  using Clock = std::chrono::steady_clock;

  // Under m_lock: true when a progress message should be posted now.
  bool DueLocked();
  void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Posts the question (unless abandoned) and waits until it is answered;
  // false when abandoned instead.
  bool Ask(UINT message, void* question, const bool& answered);

  const HWND m_hWnd;
  const Clock::duration m_interval;
  std::atomic<bool> m_bCancelled{false};
  std::mutex m_lock;
  std::condition_variable m_answered;
  Report m_report;
  Clock::time_point m_lastPost;
  bool m_bReportWaiting = false;  // a WM_TASK_PROGRESS is in the queue
  bool m_bAbandoned = false;
};
