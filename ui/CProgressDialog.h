// The progress window of a task on a worker thread: Extract All (the
// archive's name, the entry being written, a bar for the whole archive,
// "1.2 GB of 3.2 GB, 38 %, about 4 seconds left" and "Cancel") or Load RAR
// (captioned "Loading", with the count of entries listed and no bar) or
// Test Archive (as Extract All, captioned "Testing").
//
// RunTask runs the task on a worker while this thread runs the window's
// loop: the worker posts its reports, its password questions and its end
// (CTaskChannel), and reads Cancel as a flag. The window is made hidden
// over its disabled owner and shows only once the task has gone on for a
// moment (a quick one shows nothing).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "Afx.h"
#include "CTaskChannel.h"
#include "CWinThread.h"
#include "PasswordSource.h"

class CProgressDialog : public CDialog {
public:
  enum class Work { Extract, Load, Test };
  // The task runs on the worker; it reports to, and asks through, the channel.
  using Task = std::function<bool(CTaskChannel& channel)>;

  // `passwords` and `questions` answer the task's questions here, on the UI
  // thread (null: every question is refused, an overwrite is cancelled, and
  // a damaged entry stops the task).
  CProgressDialog(const CString& archiveName, CWnd* pParent, Work work, PasswordSource* passwords,
                  ExtractQuestions* questions = nullptr);
  ~CProgressDialog() override;

  // The task's result, once it has ended and the window has gone.
  bool RunTask(const Task& task);

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg LRESULT OnTaskStart(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTaskProgress(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTaskPassword(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTaskQuestion(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTaskDone(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

private:
  using Clock = std::chrono::steady_clock;
  struct WorkerStart {
    const Task* task;
    CTaskChannel* channel;
  };

  static UINT RunWorker(LPVOID param);
  bool RunHere(const Task& task);
  void ShowWhenDue();
  void Show(const CTaskChannel::Report& report);
  void SetItemText(int id, const CString& text);

  CString m_strArchiveName;
  Work m_work;
  PasswordSource* m_pPasswords;
  ExtractQuestions* m_pQuestions;
  CProgressCtrl m_bar;
  std::unique_ptr<CTaskChannel> m_channel;
  WorkerStart* m_pStart = nullptr;  // during RunTask
  std::unique_ptr<CWinThread> m_worker;    // from WM_TASK_START to the end of RunTask
  Clock::time_point m_started;
  Clock::time_point m_showAt;
  bool m_bShown = false;
  bool m_bResult = false;
};
