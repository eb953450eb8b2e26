/*
 * Drives modal loops on the UI thread from a queue of scripted steps and keeps worker threads in
 * step with it. A worker's Wake takes a ticket from m_posted and blocks; the loop handles
 * messages, runs the watchers, then raises m_released to let it go. The counters under m_lock
 * carry this handshake, and m_changed signals both sides. The other overrides mostly record what
 * they are given or answer from scripted or fixed values.
 */
#include "HeadlessBackend.h"

#include <cstring>

#include "Messages.h"
#include "WindowSystem.h"

namespace platform {

HeadlessBackend& HeadlessBackend::Then(Step step) {
  m_steps.push_back(std::move(step));
  return *this;
}

// With the default 6 x 13 at 8 pt, 16 pt gives 12 x 26; a size of zero or less gives the figures
// unscaled.
FontMetrics HeadlessBackend::MeasureFont(const char*, int pointSize, int, bool) {
  // The metrics scale with the size from the measured 8 pt figures.
  const double scale = pointSize > 0 ? pointSize / 8.0 : 1.0;
  return {m_font.averageCharWidth * scale, m_font.height * scale};
}

int HeadlessBackend::SystemMetric(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXSCREEN: return 1024;
    case SM_CYSCREEN: return 768;
    default: return 0;
  }
}

void HeadlessBackend::CreateNative(Window&) { ++m_alive; }
// Selections are keyed by address, so a child's entry goes with it; a later window at the same
// address would inherit it.
void HeadlessBackend::DestroyNative(Window& topLevel) {
  --m_alive;
  for (const std::unique_ptr<Window>& child : topLevel.children) m_selected.erase(child.get());
  m_destroyed.push_back({&topLevel, m_changes.size()});
}
void HeadlessBackend::Changed(Window& window, unsigned changes) { m_changes.push_back({&window, changes}); }
void HeadlessBackend::ListWillChange(Window& listView) {
  ++m_listWillChange;
  m_selected.erase(&listView);
}

std::vector<int> HeadlessBackend::SelectedRows(Window& listView) {
  const auto found = m_selected.find(&listView);
  return found != m_selected.end() ? found->second : std::vector<int>();
}

void HeadlessBackend::RunModalLoop(const ModalLoop& loop) {
  const int workersBefore = RunningWorkers();
  while (!loop.Ended()) {
    DispatchPostedMessages();
    if (loop.Ended()) break;
    // Either one can lead to more messages or an ended loop, so start over; posters are released
    // only when both are false.
    if (HasPostedMessages() || WatchNewPosts()) continue;
    ReleasePosters();
    if (RunningWorkers() > workersBefore) {
      WaitForWorkers(workersBefore);
      continue;
    }
    if (m_steps.empty()) {
      m_ranOut = true;
      EndModalLoop(loop.Window(), IDABORT);
      break;
    }
    // Taken off the queue before it runs, since a step may open a nested loop that takes the next
    // one.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    step();
  }
  // A loop ended by what a worker posted lets that worker go on.
  std::lock_guard<std::mutex> lock(m_lock);
  m_watched = m_released = m_posted;
  m_changed.notify_all();
}

void HeadlessBackend::Wake() {
  if (IsUiThread()) return;
  std::unique_lock<std::mutex> lock(m_lock);
  // Tickets 1 and 2 both wait while m_released is 0; raising it to 1 frees only the first.
  const uint64_t ticket = ++m_posted;
  m_changed.notify_all();
  m_changed.wait(lock, [&] { return m_released >= ticket; });
}

void HeadlessBackend::WorkerEnded() {
  // Holding the lock keeps the signal from falling between a waiter's check and its sleep.
  std::lock_guard<std::mutex> lock(m_lock);
  m_changed.notify_all();
}

bool HeadlessBackend::WatchNewPosts() {
  uint64_t posted = 0;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_posted == m_watched) return false;
    posted = m_posted;
  }
  RunWatchers();
  std::lock_guard<std::mutex> lock(m_lock);
  // The count read before the watchers ran: if that was 3 and a fourth post came meanwhile, 4
  // still differs and the watchers run again.
  m_watched = posted;
  return true;
}

void HeadlessBackend::ReleasePosters() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_released == m_watched) return;
  m_released = m_watched;
  m_changed.notify_all();
}

void HeadlessBackend::WaitForWorkers(int runningBefore) {
  std::unique_lock<std::mutex> lock(m_lock);
  m_changed.wait(lock, [&] {
    return m_posted != m_watched || HasPostedMessages() || RunningWorkers() <= runningBefore;
  });
}

std::optional<std::string> HeadlessBackend::NextAnswer(std::deque<std::optional<std::string>>& answers) {
  if (answers.empty()) {
    ++m_unanswered;
    return std::nullopt;
  }
  std::optional<std::string> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

std::optional<std::string> HeadlessBackend::ChooseOpenFile(const OpenFileRequest& request) {
  m_openRequests.push_back(request);
  return NextAnswer(m_openAnswers);
}

std::optional<std::string> HeadlessBackend::ChooseFolder(const FolderRequest& request) {
  m_folderRequests.push_back(request);
  return NextAnswer(m_folderAnswers);
}

int HeadlessBackend::ShowMessageBox(const MessageBoxRequest& request) {
  m_messageBoxes.push_back(request);
  return IDOK;
}

HeadlessBackend& HeadlessBackend::WhileWorking(Watcher watcher) {
  m_watchers.push_back(std::move(watcher));
  return *this;
}

void HeadlessBackend::RunWatchers() {
  // A watcher may add another; run the ones present now, in order.
  std::vector<Watcher> current;
  // With m_watchers emptied first, a watcher can call WhileWorking without disturbing this
  // iteration.
  current.swap(m_watchers);
  std::vector<Watcher> kept;
  for (Watcher& watcher : current)
    if (!watcher()) kept.push_back(std::move(watcher));
  kept.insert(kept.end(), std::make_move_iterator(m_watchers.begin()), std::make_move_iterator(m_watchers.end()));
  m_watchers = std::move(kept);
}

HWND FindTopLevel(const char* caption) {
  const std::vector<HWND> tops = TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (!caption || (*it)->text == caption) return *it;
  return nullptr;
}

}  // namespace platform
