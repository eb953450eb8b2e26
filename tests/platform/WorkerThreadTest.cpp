// Workers and the UI thread on the headless backend: what a worker posts
// reaches the window's handlers on the UI thread, in order; a loop started
// before the worker waits for it; a message to a window gone meanwhile is
// dropped; watchers run in step with the worker's posts.
#include <atomic>
#include <vector>

#include "Afx.h"
#include "HeadlessTest.h"

namespace {

constexpr UINT kStep = WM_APP + 1;  // wParam: the step's number
constexpr UINT kDone = WM_APP + 2;
constexpr int kSteps = 100;

struct Seen {
  WPARAM step;
  bool onUiThread;
};

class CWorkerDialog : public CDialog {
public:
  CWorkerDialog() : CDialog(probe::kDialog) {}
  std::vector<Seen> m_seen;
  int m_done = 0;
  bool m_stepAfterDone = false;

protected:
  afx_msg LRESULT OnStep(WPARAM wParam, LPARAM) {
    m_seen.push_back({wParam, platform::IsUiThread()});
    if (m_done > 0) m_stepAfterDone = true;
    return 0;
  }
  afx_msg LRESULT OnDone(WPARAM, LPARAM) {
    ++m_done;
    EndDialog(IDOK);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWorkerDialog, CDialog)
  ON_MESSAGE(kStep, OnStep)
  ON_MESSAGE(kDone, OnDone)
END_MESSAGE_MAP()

struct Job {
  HWND window;
  std::atomic<bool> ranOnUiThread{true};
};

UINT PostSteps(LPVOID param) {
  Job& job = *static_cast<Job*>(param);
  job.ranOnUiThread = platform::IsUiThread();
  for (int i = 1; i <= kSteps; ++i) ::PostMessage(job.window, kStep, static_cast<WPARAM>(i), 0);
  ::PostMessage(job.window, kDone);
  return 7;
}

using WorkerThread = HeadlessTest;

TEST_F(WorkerThread, PostsArriveInOrderOnTheUiThreadAndTheLoopWaitsForTheWorkerToEnd) {
  CWorkerDialog dialog;
  Job job;
  std::unique_ptr<CWinThread> worker;
  int watched = 0;
  int workersSeen = 0;
  Backend().WhileWorking([&] {
    ++watched;
    workersSeen = std::max(workersSeen, platform::RunningWorkers());
    return false;
  });
  // The only step: with the worker running, the loop has nothing else to do.
  Backend().Then([&] {
    job.window = dialog.m_hWnd;
    worker = AfxBeginThread(&PostSteps, &job);
    ASSERT_NE(worker, nullptr);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->Wait(), 7u);
  EXPECT_FALSE(job.ranOnUiThread);
  EXPECT_EQ(platform::RunningWorkers(), 0);
  ASSERT_EQ(dialog.m_seen.size(), static_cast<size_t>(kSteps));
  for (int i = 0; i < kSteps; ++i) {
    EXPECT_EQ(dialog.m_seen[i].step, static_cast<WPARAM>(i + 1));
    EXPECT_TRUE(dialog.m_seen[i].onUiThread);
  }
  EXPECT_EQ(dialog.m_done, 1);
  EXPECT_FALSE(dialog.m_stepAfterDone);
  // In step: the watchers saw every post but the last, which ended the loop.
  EXPECT_EQ(watched, kSteps);
  EXPECT_EQ(workersSeen, 1);
}

UINT PostOnce(LPVOID param) {
  ::PostMessage(static_cast<Job*>(param)->window, kStep, 1, 0);
  return 0;
}

TEST_F(WorkerThread, AMessageToAWindowDestroyedBeforeItIsTakenIsDropped) {
  CWorkerDialog gone;
  ASSERT_TRUE(gone.Create());
  Job job;
  job.window = gone.m_hWnd;
  std::unique_ptr<CWinThread> worker = AfxBeginThread(&PostOnce, &job);
  ASSERT_NE(worker, nullptr);
  while (!platform::HasPostedMessages()) std::this_thread::yield();
  gone.DestroyWindow();
  EXPECT_FALSE(platform::HasPostedMessages());

  // Another window's loop, started with the worker running, runs its steps
  // and lets the worker go on when it ends.
  CWorkerDialog other;
  Backend().Then([&] { other.EndDialog(IDCANCEL); });
  EXPECT_EQ(other.DoModal(), IDCANCEL);
  worker.reset();
  EXPECT_TRUE(gone.m_seen.empty());
  EXPECT_TRUE(other.m_seen.empty());
}

}  // namespace
