// The headless backend: the core's dispatch with no display, for tests.
//
// Supports: top levels and controls as the core models them (nothing is
// drawn), posted messages and nested modal loops, the two choosers
// answered from scripted queues, fixed font and system metrics (Arial-like
// 6 x 13 px at 8 pt, 32 px icons), and a record of the change batches the
// core sent.
// Does not: draw, move or size windows, keep focus, or read a keyboard;
// tests inject input through the core's input calls (WindowSystem.h).
//
// Scripting: a test queues steps with Then(); whenever the innermost modal
// loop has drained its messages and is still running, the next step runs
// inside it (so a step can look at a nested dialog and close it). A loop
// with nothing left to run is ended with IDABORT and ScriptRanOut() turns
// true, so a wrong script fails instead of hanging.
// Message boxes are recorded and answered IDOK (their only button).
//
// Workers (CWinThread.h) go in step with the UI thread, so that a test sees
// every report: a worker that posts waits until the UI thread has handled
// the message and everything that followed from it (the queue is empty
// again) and the WhileWorking watchers have run. A loop started before a
// worker waits for it to post or end instead of running a step; a loop
// started while one runs (a dialog the worker asked for) runs its steps.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Backend.h"

namespace platform {

class HeadlessBackend : public Backend {
public:
  using Step = std::function<void()>;
  struct ChangeRecord {
    HWND window;
    unsigned changes;
  };

  // ---- Script -------------------------------------------------------------
  HeadlessBackend& Then(Step step);
  void AnswerOpenFile(const std::string& path) { m_openAnswers.emplace_back(path); }
  void CancelOpenFile() { m_openAnswers.emplace_back(std::nullopt); }
  // An empty path stands for an item outside the file system.
  void AnswerFolder(const std::string& path) { m_folderAnswers.emplace_back(path); }
  void CancelFolder() { m_folderAnswers.emplace_back(std::nullopt); }
  void SetFontMetrics(const FontMetrics& metrics) { m_font = metrics; }
  // The rows a list view reports as selected from now on (as a user's
  // clicks would leave them); a change of its rows clears them.
  void SelectRows(HWND listView, std::vector<int> rows) { m_selected[listView] = std::move(rows); }
  // Runs each time the UI thread has handled what a worker posted, before
  // the worker goes on, until it returns true (then it is dropped).
  using Watcher = std::function<bool()>;
  HeadlessBackend& WhileWorking(Watcher watcher);

  // ---- What happened --------------------------------------------------------
  const std::vector<OpenFileRequest>& OpenFileRequests() const { return m_openRequests; }
  const std::vector<FolderRequest>& FolderRequests() const { return m_folderRequests; }
  const std::vector<MessageBoxRequest>& MessageBoxes() const { return m_messageBoxes; }
  // Choosers shown with no scripted answer left (answered as cancelled).
  int UnansweredChoosers() const { return m_unanswered; }
  const std::vector<ChangeRecord>& Changes() const { return m_changes; }
  int ListWillChangeCalls() const { return m_listWillChange; }
  // Top levels whose native side went, each with how many change records
  // had been sent by then (what the backend had been told before it went).
  struct DestroyRecord {
    HWND window;
    size_t changesBefore;
  };
  const std::vector<DestroyRecord>& Destroyed() const { return m_destroyed; }
  int NativeWindowsAlive() const { return m_alive; }
  bool ScriptRanOut() const { return m_ranOut; }
  // Steps queued and not yet run.
  size_t PendingSteps() const { return m_steps.size(); }

  // ---- Backend --------------------------------------------------------------
  const char* Name() const override { return "headless"; }
  FontMetrics MeasureFont(const char* face, int pointSize, int weight, bool italic) override;
  int SystemMetric(int index) override;
  void CreateNative(Window& topLevel) override;
  void DestroyNative(Window& topLevel) override;
  void Changed(Window& window, unsigned changes) override;
  void ListWillChange(Window& listView) override;
  std::vector<int> SelectedRows(Window& listView) override;
  // Recorded (ShownFolders), not shown.
  bool ShowFolder(const std::string& folder) override {
    m_shownFolders.push_back(folder);
    return true;
  }
  const std::vector<std::string>& ShownFolders() const { return m_shownFolders; }
  void RunModalLoop(const ModalLoop& loop) override;
  void Wake() override;
  void WorkerEnded() override;
  std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override;
  std::optional<std::string> ChooseFolder(const FolderRequest& request) override;
  int ShowMessageBox(const MessageBoxRequest& request) override;
  // Every report: a test decides what happens at each one.
  int RefreshIntervalMs() const override { return 0; }
  // In memory, for the life of the backend (one test).
  SettingsStore& Settings() override { return m_settings; }

private:
  std::optional<std::string> NextAnswer(std::deque<std::optional<std::string>>& answers);
  // True when a worker posted since the watchers last ran; runs them.
  bool WatchNewPosts();
  void RunWatchers();
  // Lets the workers whose posts the watchers have seen go on.
  void ReleasePosters();
  void WaitForWorkers(int runningBefore);

  std::deque<Step> m_steps;
  std::deque<std::optional<std::string>> m_openAnswers;
  std::deque<std::optional<std::string>> m_folderAnswers;
  std::vector<OpenFileRequest> m_openRequests;
  std::vector<FolderRequest> m_folderRequests;
  std::vector<ChangeRecord> m_changes;
  std::vector<DestroyRecord> m_destroyed;
  std::vector<MessageBoxRequest> m_messageBoxes;
  std::vector<Watcher> m_watchers;
  std::map<HWND, std::vector<int>> m_selected;
  std::vector<std::string> m_shownFolders;
  // Posts from workers, counted: m_posted taken, m_watched seen by the
  // watchers, m_released let go on. Under m_lock.
  std::mutex m_lock;
  std::condition_variable m_changed;
  uint64_t m_posted = 0;
  uint64_t m_watched = 0;
  uint64_t m_released = 0;
  MemorySettings m_settings;
  FontMetrics m_font{6.0, 13.0};
  int m_unanswered = 0;
  int m_listWillChange = 0;
  int m_alive = 0;
  bool m_ranOut = false;
};

// The newest live top level with this caption (or any caption when null), or null.
HWND FindTopLevel(const char* caption = nullptr);

}  // namespace platform
