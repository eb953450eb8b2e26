// The core's window services below the framework classes: creating windows
// from templates, sending and posting messages, modal loops, and the input
// calls a backend (or a test, through the headless backend) makes.
#pragma once

#include <vector>

#include "DeviceContext.h"
#include "Handles.h"
#include "Window.h"

namespace platform {

class ModalLoop;

// ---- Creation and lifetime ----------------------------------------------

// Builds a top level and its controls from the dialog template with this
// id (hidden; the backend's CreateNative has run). Null when there is no
// such template or no backend.
HWND CreateDialogWindow(UINT templateId, HWND owner, MessageTarget* target);
// Tells the backend, detaches the target and frees the window and its controls.
void DestroyWindow(HWND window);
// True while the handle names a live window.
bool IsWindow(HWND window);
// Every live top level, oldest first.
std::vector<HWND> TopLevelWindows();

// ---- Messages -------------------------------------------------------------

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message and wakes the backend; false for a dead window. Safe
// from any thread: from another than the UI thread the message waits in an
// inbox until the UI thread takes it (and drops it if the window has gone
// by then), so true says only that it was queued. A worker posts only to
// a window that outlives it.
bool PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// What a window does with a message nobody handled (system commands, close,
// icons, painting, the controls' own messages).
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs a modal loop for `window` on the backend until EndModalLoop(window).
// Returns the result given to EndModalLoop.
int RunModalLoop(HWND window);
// Ends the innermost running loop of `window`; false if it has none.
bool EndModalLoop(HWND window, int result);
// Depth of nested modal loops now running.
int ModalDepth();

// ---- Calls a backend makes ------------------------------------------------

// Dispatches posted messages until the queue is empty or the innermost
// modal loop has ended, then tells the backend the batch of changes.
void DispatchPostedMessages();
bool HasPostedMessages();

// How often, at most, a change is worth showing (Backend::RefreshIntervalMs):
// a worker reporting progress posts no more often than this.
int RefreshIntervalMs();

// ---- Threads --------------------------------------------------------------

// True on the thread that runs the windows (the one that first used them).
bool IsUiThread();
// Threads started by AfxBeginThread whose controlling function has not returned.
int RunningWorkers();
// Kept by AfxBeginThread's threads; WorkerEnded wakes the backend.
void WorkerStarted();
void WorkerEnded();

void PostButtonClick(HWND button);                // WM_COMMAND (id, BN_CLICKED) to the top level
void PostSysCommand(HWND topLevel, UINT command); // WM_SYSCOMMAND, as from the system menu
void PostCloseBox(HWND topLevel);                 // WM_SYSCOMMAND SC_CLOSE
void PostColumnClick(HWND listView, int column);
// The folder in the desktop's file manager (Backend::ShowFolder).
bool ShowFolder(const std::string& folder);  // WM_NOTIFY (LVN_COLUMNCLICK) from the list to its top level
// Dialog keys: VK_ESCAPE posts IDCANCEL, VK_RETURN the default button's id.
void PostDialogKey(HWND topLevel, UINT virtualKey);

// The user changed an edit control's text (the backend shows it already, so
// it is not told). A password edit's previous text is wiped.
void SetTextFromUser(HWND edit, const char* text);

// Dispatches WM_PAINT to the top level and returns what it drew.
std::vector<DrawOp> PaintWindow(HWND topLevel);
void SetIconic(HWND topLevel, bool iconic);
void SetClientSize(HWND topLevel, int width, int height);

// ---- Changes (the core's own bookkeeping, used by the controls) ----------

// Records a change for the next batch (see Backend.h).
void MarkChanged(HWND window, unsigned changes);
// Tells the backend every pending change now.
void FlushChanges();

}  // namespace platform
