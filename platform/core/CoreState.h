// The core's private state shared by its own translation units: the live
// windows, the posted-message queue, the running modal loops, the batch
// of pending changes and the device contexts of paints in progress.
// Not for backends or the program.
//
// All of it belongs to the UI thread, except the inbox (and its lock) and
// the count of workers: other threads post into the inbox, and the UI
// thread moves what is there into the queue.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "Backend.h"
#include "DeviceContext.h"
#include "DropFiles.h"
#include "Window.h"

namespace platform {

// What a drop handle (HDROP) names: the files dropped on a window.
struct DroppedFiles {
  HWND window;
  std::vector<std::string> paths;
};

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct CoreState {
  std::vector<std::unique_ptr<Window>> topLevels;  // owners of every window, oldest first
  std::unordered_set<const Window*> live;          // top levels and controls
  // The window IsWindow last found live: a handler sending many messages to
  // one control asks about the same window every time. Cleared when it goes.
  const Window* lastLive = nullptr;
  std::deque<PostedMessage> queue;
  std::vector<ModalLoop*> loops;                   // innermost last
  std::vector<Window*> dirty;                      // windows with pending changes
  std::map<HWND, DeviceContext*> paints;           // WM_PAINT in progress
  std::map<HWND, std::unique_ptr<DeviceContext>> strayPaints;  // BeginPaint outside PaintWindow

  std::vector<std::unique_ptr<DroppedFiles>> drops;  // WM_DROPFILES handles until DragFinish

  const std::thread::id uiThread = std::this_thread::get_id();  // the thread that first used the core
  std::mutex inboxLock;
  std::deque<PostedMessage> inbox;  // posted by other threads, oldest first; under inboxLock
  std::atomic<int> workers{0};      // AfxBeginThread's threads not ended yet
};

CoreState& Core();

// The system menu of a new top level, and its grey states after a change of state.
std::unique_ptr<Menu> BuildSystemMenu(Window& topLevel);
void UpdateSystemMenu(Window& topLevel);

// Control procedures (default handling per control kind).
LRESULT ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Releases the drops (DropFiles.h) sent to a window that goes.
void ForgetDropsOf(const Window* window);

// Minimises or restores from inside the core (system command), telling the backend.
void ChangeIconic(HWND topLevel, bool iconic);

}  // namespace platform
