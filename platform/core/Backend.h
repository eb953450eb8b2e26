// The one seam between the window-system stand-in (the core) and a display.
//
// The core owns every window's state (Window.h), the posted-message queue,
// dispatch, message maps, modal loops and dialog layout. A backend only
// mirrors that state on a display and turns the user's actions into the
// core's input calls (WindowSystem.h). The core never includes a backend;
// an executable picks one by linking it (CreateDefaultBackend) or a test
// installs one (InstallBackend).
//
// What each backend implements ([X]) and does not ([ ]); its header has the details.
//   gtk (GtkBackend.h), the program's on Linux:
//    [X] dialogs from templates: fixed size, client-side title bar, caption icon
//    [X] push buttons, texts, icon statics, edit field (masked for passwords), progress bar
//    [X] report-style list view over the control's row store
//    [X] system menu with the program's items, close box, minimising (iconic paint replay)
//    [X] GTK's file chooser for files and folders; message boxes
//    [X] local files dropped on a top level that accepts them
//    [X] controls' names for assistive tools (ATK)
//    [X] settings in a key file in the user's configuration folder
//    [ ] other control classes (no widget), resizable frames
//    [ ] keyboard navigation beyond GTK's own focus chain
//   win32 (Win32Backend.h), the program's on Windows:
//    [X] dialogs from the executable's own templates, through the dialog manager
//    [X] push buttons, texts, icon statics, edit field (masked), progress bar
//    [X] the common controls' list view, report view
//    [X] the real system menu with the program's items, minimising, icons from the .ico
//    [X] the system's file-open dialog, its folder picker, message boxes
//    [X] Escape and Return through the dialog manager; files dropped from the shell
//    [X] controls' names for assistive tools (MSAA, UI Automation through it)
//    [X] settings in the user's part of the registry
//    [ ] moving or resizing a dialog after it is made
//    [ ] drawing what the core records beyond the minimised window's icon
//   headless (HeadlessBackend.h), for tests:
//    [X] windows as the core models them, posted messages, nested modal loops
//    [X] choosers answered from scripted queues; message boxes recorded, answered IDOK
//    [X] fixed font and system metrics; a record of the change batches
//    [X] workers in step with the UI thread (each report seen)
//    [X] settings in memory for the backend's life
//    [ ] drawing, moving or sizing windows, focus, a keyboard
//
// Contract, for a backend's author:
//  * Threads: everything runs on the UI thread (the one that called
//    AfxWinMain), except Wake and WorkerEnded. Load and Extract All run on
//    a worker (CWinThread.h) that never touches a window: it reports
//    progress, asks for passwords and tells its end by PostMessage, and the
//    core's PostMessage calls Wake on the posting thread; WorkerEnded comes
//    on the worker's thread as its controlling function returns. Both must
//    be safe from any thread, touch nothing of the core, and never wait for
//    the UI thread, which may be waiting for the worker. RefreshIntervalMs
//    says how often a worker's progress is worth posting.
//  * Windows: CreateNative(top) is called once per top level, after the
//    core has built the whole tree (the top level and its controls, pixel
//    rects already converted from dialog units) and before WM_INITDIALOG.
//    Build native widgets from the model as it is then; keep them in
//    Window::native of each window. DestroyNative(top) is called once, before
//    the model is freed; release everything stored in `native` there.
//    Show the top level only when Changed() reports kChangeVisible with
//    Window::visible true (the core does that after WM_INITDIALOG).
//  * Changes: the core collects changes in Window::pending and calls
//    Changed(window, bits) once per window per batch: after each posted or
//    injected message has been dispatched, and before a modal loop or a
//    chooser starts. Never once per row: a handler that inserts 100,000
//    rows yields one kChangeRows. Before the first change of a batch to a
//    list view's rows the core calls ListWillChange(list) once, so a view
//    reading the store directly can detach from it; after Changed(list,
//    kChangeRows) it re-reads RowCount() and the cells. Between the two the
//    store may change without notice: do not read it then.
//  * Input: turn a click on a push button into PostButtonClick, a chosen
//    system-menu item into PostSysCommand(top, item.id), the close box into
//    PostCloseBox, Escape / Return in a dialog into PostDialogKey. Never
//    dispatch from inside a native signal handler that may nest a loop:
//    post, and let the loop drain (see RunModalLoop).
//  * Loop: RunModalLoop(loop) runs the native main loop until loop.Ended().
//    Whenever woken (Wake) and before blocking, it calls
//    DispatchPostedMessages(), which returns when the queue is empty or the
//    innermost loop ended. Loops nest (a dialog's handler may run another
//    dialog); Wake can come while a dispatch is in progress, including from
//    a nested loop, so a wake-up must be able to run inside another
//    (e.g. a fresh idle source per Wake).
//  * Painting: to draw a top level's client area, call PaintWindow(top);
//    it dispatches WM_PAINT and returns what the handler drew, in client
//    coordinates. Controls draw themselves natively.
//  * State reported back: SetIconic when the window is minimised/restored,
//    SetClientSize when the native client area differs from the template.
//  * Choosers and message boxes block (a nested native loop is fine) and
//    return the answer.
//  * Metrics: MeasureFont reports a font's average character width and line
//    height in pixels; the core rounds them once (DialogBaseUnits.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Handles.h"
#include "SettingsStore.h"
#include "Window.h"

namespace platform {

struct FontMetrics {
  double averageCharWidth = 0;  // pixels, e.g. Pango's approximate char width
  double height = 0;            // pixels, the line height of one line of text
};

struct OpenFileRequest {
  HWND owner = nullptr;
  std::string title;          // "Open" unless the caller gave one
  std::string initialFolder;  // empty: the backend's usual place (the user's documents, else home)
  std::string initialName;
  std::string defaultExtension;
  std::string filter;         // "Name|*.ext|...|" pairs; empty: all files
  DWORD flags = 0;
};

struct FolderRequest {
  HWND owner = nullptr;
  std::string title;          // shown above the folder tree ("RAR Output Folder")
  std::string initialFolder;  // where browsing starts (the caller's root, else the desktop folder or home)
};

struct MessageBoxRequest {
  HWND owner = nullptr;  // the window it is modal to, or null
  std::string text;      // may hold several lines
  std::string caption;
  UINT type = 0;         // MB_* button and icon bits (MessageBox.h)
};

// One modal loop, innermost last. The backend only asks whether it ended.
class ModalLoop {
public:
  explicit ModalLoop(HWND window) : m_window(window) {}
  HWND Window() const { return m_window; }
  bool Ended() const { return m_ended; }
  int Result() const { return m_result; }
  void End(int result) {
    m_result = result;
    m_ended = true;
  }

private:
  HWND m_window;
  bool m_ended = false;
  int m_result = 0;
};

class Backend {
public:
  virtual ~Backend() = default;

  // What this backend is ("gtk", "headless"), for logs and tests.
  virtual const char* Name() const = 0;

  virtual FontMetrics MeasureFont(const char* face, int pointSize, int weight, bool italic) = 0;
  // SM_CXICON, SM_CYICON, SM_CXSMICON, SM_CYSMICON, SM_CXSCREEN, SM_CYSCREEN; 0 for others.
  virtual int SystemMetric(int index) = 0;

  virtual void CreateNative(Window& topLevel) = 0;
  virtual void DestroyNative(Window& topLevel) = 0;
  // `changes` is a set of WindowChange bits; `window` is a top level or a control.
  virtual void Changed(Window& window, unsigned changes) = 0;
  virtual void ListWillChange(Window& listView) { (void)listView; }
  // The rows the user has selected in a list view, ascending (none where
  // the backend keeps no selection). Read when the program asks, so the
  // native view stays the selection's only keeper.
  // Shows the folder in the desktop's file manager (Explorer); false when
  // it could not be started.
  virtual bool ShowFolder(const std::string& folder) {
    (void)folder;
    return false;
  }
  virtual std::vector<int> SelectedRows(Window& listView) {
    (void)listView;
    return {};
  }

  virtual void RunModalLoop(const ModalLoop& loop) = 0;
  // A message was posted (from any thread); make the running loop call
  // DispatchPostedMessages soon.
  virtual void Wake() = 0;
  // A worker's controlling function returned (called on that thread, which
  // the UI thread may be waiting for: never wait for the UI thread here).
  virtual void WorkerEnded() { Wake(); }

  // The chosen file's full path, or nullopt when the user cancelled.
  virtual std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) = 0;
  // The chosen folder's path (empty string: an item with no file-system
  // path), or nullopt when the user cancelled.
  virtual std::optional<std::string> ChooseFolder(const FolderRequest& request) = 0;

  // Shows a message modally and returns the id of the button pressed (IDOK).
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;

  // How often, at most, a change is worth showing, in milliseconds: the
  // display's frame interval. Workers post their progress no more often.
  virtual int RefreshIntervalMs() const { return 16; }

  // The user's settings for this program, kept between runs where the
  // platform keeps such things (UI thread only).
  virtual SettingsStore& Settings() = 0;
};

// Installs the backend the framework uses from now on (replacing any other).
void InstallBackend(std::unique_ptr<Backend> backend);
// The installed backend, or null.
Backend* CurrentBackend();
// Removes and returns the installed backend (tests use it to tear down).
std::unique_ptr<Backend> UninstallBackend();

// Defined by the backend library an executable links (GTK for the program,
// headless for tests that run AfxWinMain); may consume toolkit arguments.
std::unique_ptr<Backend> CreateDefaultBackend(int& argc, char**& argv);

}  // namespace platform
