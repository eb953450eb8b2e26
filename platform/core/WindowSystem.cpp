// Message dispatch, the posted-message queue, modal loops, the batch of
// changes the backend hears about, and the input calls of a backend.
#include "WindowSystem.h"

#include <algorithm>

#include "CoreState.h"
#include "Messages.h"
#include "WindowStyles.h"

namespace platform {

// The state is built on the first call, whichever function makes it, and the language guarantees a
// single construction even when threads race for it.
CoreState& Core() {
  static CoreState state;
  return state;
}

// The handle is only compared and looked up as an address, never dereferenced, so a handle to a
// freed window is a valid argument. lastLive remembers the last hit to spare the lookup; Forget
// must clear it together with the entry in live, or a dead window would still pass.
bool IsWindow(HWND window) {
  if (!window) return false;
  CoreState& core = Core();
  if (window == core.lastLive) return true;
  if (core.live.count(window) == 0) return false;
  core.lastLive = window;
  return true;
}

// The result is a snapshot of bare pointers. Destroying a window while walking it leaves that
// entry dangling, so check each with IsWindow before use.
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> result;
  for (const auto& top : Core().topLevels) result.push_back(top.get());
  return result;
}

// The handler runs before this returns and may destroy the window, so callers that use the window
// afterwards test IsWindow again.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return 0;
  if (window->target) return window->target->WindowProc(message, wParam, lParam);
  return DefWindowProc(window, message, wParam, lParam);
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CoreState& core = Core();
  // The live set and the queue have no lock and belong to the UI thread. Another thread can
  // therefore only rule out null and leave the message in the locked inbox; TakeInbox checks the
  // window later.
  if (!IsUiThread()) {
    if (!window) return false;
    {
      // The lock covers only the append and is released before Wake, so the backend is not called
      // with it held.
      const std::lock_guard<std::mutex> lock(core.inboxLock);
      core.inbox.push_back({window, message, wParam, lParam});
    }
    if (Backend* backend = CurrentBackend()) backend->Wake();
    return true;
  }
  if (!IsWindow(window)) return false;
  core.queue.push_back({window, message, wParam, lParam});
  if (Backend* backend = CurrentBackend()) backend->Wake();
  return true;
}

bool IsUiThread() { return std::this_thread::get_id() == Core().uiThread; }

int RunningWorkers() { return Core().workers.load(); }

void WorkerStarted() { ++Core().workers; }

void WorkerEnded() {
  // The count drops before the backend hears of it, so a backend that asks RunningWorkers in
  // response no longer counts this thread.
  --Core().workers;
  if (Backend* backend = CurrentBackend()) backend->WorkerEnded();
}

// ---- Destruction ------------------------------------------------------------

namespace {

// Removes the bare pointers to the window from the core's tables before its memory is freed. A
// later window could be given the same address and would otherwise receive the old one's messages
// or changes.
void Forget(CoreState& core, const Window* window) {
  core.live.erase(window);
  if (core.lastLive == window) core.lastLive = nullptr;
  std::erase(core.dirty, window);
  std::erase_if(core.queue, [window](const PostedMessage& m) { return m.window == window; });
  {
    const std::lock_guard<std::mutex> lock(core.inboxLock);
    std::erase_if(core.inbox, [window](const PostedMessage& m) { return m.window == window; });
  }
  ForgetDropsOf(window);
  core.paints.erase(const_cast<Window*>(window));
  core.strayPaints.erase(const_cast<Window*>(window));
}

}  // namespace

// The order is fixed: end the loops, send the farewell messages while the handles are still live,
// flush, drop the native window, forget the pointers, free the memory. Controls are not destroyed
// singly; a handle that is not a top level is ignored.
void DestroyWindow(HWND window) {
  if (!IsWindow(window) || !window->IsTopLevel()) return;
  CoreState& core = Core();
  // Every unfinished loop of this window gets -1, not just the innermost. The loops are only
  // marked here; each leaves the stack when its RunModalLoop returns.
  for (ModalLoop* loop : core.loops)
    if (loop->Window() == window && !loop->Ended()) loop->End(-1);
  SendMessage(window, WM_DESTROY);
  // All controls hear WM_DESTROY before any hears WM_NCDESTROY, and the top level's WM_NCDESTROY
  // comes last of all.
  for (const auto& child : window->children) SendMessage(child.get(), WM_DESTROY);
  for (const auto& child : window->children) SendMessage(child.get(), WM_NCDESTROY);
  SendMessage(window, WM_NCDESTROY);
  // What was changed before the window goes reaches the display first: an
  // owner enabled again must be enabled natively while its popup still
  // exists, or the system hands the activation to some other program.
  FlushChanges();
  if (Backend* backend = CurrentBackend()) backend->DestroyNative(*window);
  for (const auto& child : window->children) {
    // Wiped explicitly, because freeing a string does not clear the characters it held.
    if (child->kind == WindowKind::Edit && (child->style & ES_PASSWORD)) child->text.SecureEmpty();
    Forget(core, child.get());
  }
  Forget(core, window);
  // Windows owned by this one live on without an owner instead of keeping a dangling pointer.
  for (const auto& other : core.topLevels)
    if (other->owner == window) other->owner = nullptr;
  // This frees the window and, through its children vector, the controls; `window` must not be
  // dereferenced from here on.
  std::erase_if(core.topLevels, [window](const std::unique_ptr<Window>& w) { return w.get() == window; });
}

// ---- Changes ----------------------------------------------------------------

void MarkChanged(HWND window, unsigned changes) {
  if (!IsWindow(window) || changes == 0) return;
  Backend* backend = CurrentBackend();
  // Called for the first row change of a batch only: later ones find kChangeRows already pending.
  if ((changes & kChangeRows) && !(window->pending & kChangeRows) && backend) backend->ListWillChange(*window);
  // A window is in the dirty list exactly when its pending bits are not zero, which keeps it from
  // being listed twice. A text change followed by an enabling gives 1, then 1 | 4 = 5, with one
  // entry.
  if (window->pending == 0) Core().dirty.push_back(window);
  window->pending |= changes;
}

void FlushChanges() {
  CoreState& core = Core();
  Backend* backend = CurrentBackend();
  while (!core.dirty.empty()) {
    // The list is swapped out because Changed may mark further windows. Those go into the fresh
    // list, and the outer loop takes them in its next round.
    std::vector<Window*> batch;
    batch.swap(core.dirty);
    for (Window* window : batch) {
      // A callback earlier in this batch may have destroyed the window; Forget cleans core.dirty
      // but cannot reach this local copy.
      if (!IsWindow(window)) continue;
      const unsigned bits = window->pending;
      // Cleared before the call, so that a change marked during Changed enters the window in the
      // dirty list again instead of being lost. Without a backend the bits are simply dropped.
      window->pending = 0;
      if (backend && bits) backend->Changed(*window, bits);
    }
  }
}

// ---- Modal loops and the queue ----------------------------------------------

int RunModalLoop(HWND window) {
  Backend* backend = CurrentBackend();
  if (!backend || !IsWindow(window)) return -1;
  // The loop object lives in this stack frame and core.loops only points at it. Nested calls push
  // and pop in strict order, so the last entry is this one again when the backend returns.
  ModalLoop loop(window);
  CoreState& core = Core();
  core.loops.push_back(&loop);
  // The backend must know the current state before it starts waiting for input.
  FlushChanges();
  backend->RunModalLoop(loop);
  core.loops.pop_back();
  return loop.Result();
}

// Searches from the innermost loop outwards and skips those already ended, so a second call
// reaches the next outer loop of the same window or returns false. It only marks the loop; Wake
// lets the backend notice. An outer loop ended this way still returns only after the loops nested
// in it.
bool EndModalLoop(HWND window, int result) {
  CoreState& core = Core();
  for (auto it = core.loops.rbegin(); it != core.loops.rend(); ++it) {
    if ((*it)->Window() == window && !(*it)->Ended()) {
      (*it)->End(result);
      if (Backend* backend = CurrentBackend()) backend->Wake();
      return true;
    }
  }
  return false;
}

int ModalDepth() { return static_cast<int>(Core().loops.size()); }

namespace {

// What other threads posted goes behind what this one has queued, in the
// order it was posted; a message to a window gone meanwhile is dropped.
void TakeInbox(CoreState& core) {
  // Swapping the whole inbox out keeps the lock short; the window checks and the queue work happen
  // without it.
  std::deque<PostedMessage> taken;
  {
    const std::lock_guard<std::mutex> lock(core.inboxLock);
    if (core.inbox.empty()) return;
    taken.swap(core.inbox);
  }
  for (const PostedMessage& message : taken)
    if (IsWindow(message.window)) core.queue.push_back(message);
}

}  // namespace

// Inbox messages count even if their window has gone, so true does not promise that a dispatch
// will deliver anything.
bool HasPostedMessages() {
  CoreState& core = Core();
  if (!core.queue.empty()) return true;
  const std::lock_guard<std::mutex> lock(core.inboxLock);
  return !core.inbox.empty();
}

int RefreshIntervalMs() {
  Backend* backend = CurrentBackend();
  return backend ? backend->RefreshIntervalMs() : 0;
}

void DispatchPostedMessages() {
  CoreState& core = Core();
  TakeInbox(core);
  while (!core.queue.empty()) {
    // Once the innermost loop has ended, the rest stays queued for the loop outside it. If the
    // second of five messages ends the dialog, the other three wait.
    if (!core.loops.empty() && core.loops.back()->Ended()) break;
    // Copied and removed before sending: the handler may post more, or run a nested modal loop
    // that dispatches from this same queue, and must not meet this message again.
    const PostedMessage message = core.queue.front();
    core.queue.pop_front();
    SendMessage(message.window, message.message, message.wParam, message.lParam);
    // Each message's changes reach the backend before the next message is handled.
    FlushChanges();
    if (core.queue.empty()) TakeInbox(core);
  }
  // Covers changes made outside a handler, when there was no message to dispatch.
  FlushChanges();
}

// ---- Input --------------------------------------------------------------------

namespace {

// A control also refuses input while its top level is disabled, as an owner is under a modal
// dialog, even though its own flag still says enabled.
bool AcceptsInput(HWND window) {
  if (!IsWindow(window) || !window->enabled) return false;
  return !window->parent || window->parent->enabled;
}

HWND ButtonWithId(HWND topLevel, int id) {
  Window* button = topLevel->FindChild(id);
  return button && button->kind == WindowKind::PushButton ? button : nullptr;
}

// The first control flagged as default wins; without one, a push button with the id IDOK serves,
// and null means neither exists.
HWND DefaultButton(HWND topLevel) {
  for (const auto& child : topLevel->children)
    if (child->defaultButton) return child.get();
  return ButtonWithId(topLevel, IDOK);
}

}  // namespace

// The click is queued, not sent, so the handler runs from DispatchPostedMessages and not inside
// the backend's input callback. The id travels in the low 16 bits of wParam, the notification code
// in the high 16.
void PostButtonClick(HWND button) {
  if (!AcceptsInput(button) || button->IsTopLevel() || !button->visible) return;
  PostMessage(button->parent, WM_COMMAND, MAKEWPARAM(static_cast<UINT>(button->id), BN_CLICKED),
              reinterpret_cast<LPARAM>(button));
}

// A disabled top level refuses system commands too, so the close box of an owner does nothing
// while a modal dialog holds it.
void PostSysCommand(HWND topLevel, UINT command) {
  if (!AcceptsInput(topLevel)) return;
  PostMessage(topLevel, WM_SYSCOMMAND, command, 0);
}

void PostCloseBox(HWND topLevel) { PostSysCommand(topLevel, SC_CLOSE); }

bool ShowFolder(const std::string& folder) {
  Backend* backend = CurrentBackend();
  return backend != nullptr && backend->ShowFolder(folder);
}

void PostColumnClick(HWND listView, int column) {
  if (!AcceptsInput(listView) || listView->kind != WindowKind::ListView || column < 0) return;
  PostMessage(listView, LVM_COLUMNCLICKED_CORE, static_cast<WPARAM>(column), 0);
}

void PostDialogKey(HWND topLevel, UINT virtualKey) {
  if (!AcceptsInput(topLevel) || !topLevel->IsTopLevel()) return;
  if (virtualKey == VK_ESCAPE) {
    HWND cancel = ButtonWithId(topLevel, IDCANCEL);
    // A disabled Cancel button blocks Escape, but a dialog with no such button still gets
    // IDCANCEL, with a null lParam. Return below treats the default button the same way and falls
    // back to IDOK.
    if (cancel && !cancel->enabled) return;
    PostMessage(topLevel, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
  } else if (virtualKey == VK_RETURN) {
    HWND button = DefaultButton(topLevel);
    if (button && !button->enabled) return;
    const UINT id = button ? static_cast<UINT>(button->id) : static_cast<UINT>(IDOK);
    PostMessage(topLevel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  }
}

// ---- Painting and state reported by the backend -------------------------------

std::vector<DrawOp> PaintWindow(HWND topLevel) {
  if (!IsWindow(topLevel)) return {};
  DeviceContext dc(topLevel);
  CoreState& core = Core();
  // Registers the local device context under its window for the length of the WM_PAINT call.
  core.paints[topLevel] = &dc;
  SendMessage(topLevel, WM_PAINT);
  // The entry points at a local and must not outlast this call. If the handler destroyed the
  // window, Forget has already removed it.
  if (IsWindow(topLevel)) core.paints.erase(topLevel);
  return dc.Ops();
}

void SetIconic(HWND topLevel, bool iconic) {
  if (!IsWindow(topLevel) || !topLevel->IsTopLevel() || topLevel->iconic == iconic) return;
  topLevel->iconic = iconic;
  // The menu is updated after the flag is set, and marked only when the state really changed.
  UpdateSystemMenu(*topLevel);
  MarkChanged(topLevel, kChangeMenu);
}

// The comparison has to come before SetIconic, which overwrites the flag. Only this path marks
// kChangeIconic, so a backend reporting a change through SetIconic is not told to repeat it.
void ChangeIconic(HWND topLevel, bool iconic) {
  if (!IsWindow(topLevel) || topLevel->iconic == iconic) return;
  SetIconic(topLevel, iconic);
  MarkChanged(topLevel, kChangeIconic);
}

void SetTextFromUser(HWND edit, const char* text) {
  if (!IsWindow(edit) || edit->kind != WindowKind::Edit) return;
  // Wiped before the assignment, which may otherwise leave old characters behind in a reused or
  // released buffer.
  if (edit->style & ES_PASSWORD) edit->text.SecureEmpty();
  edit->text = text;
}

// The left and top edges stay put: with left 10 and width 300, right becomes 310. Nothing is
// marked as changed, since the size comes from the backend.
void SetClientSize(HWND topLevel, int width, int height) {
  if (!IsWindow(topLevel) || !topLevel->IsTopLevel()) return;
  topLevel->rect.right = topLevel->rect.left + width;
  topLevel->rect.bottom = topLevel->rect.top + height;
}

}  // namespace platform
