// The real Win32 window system, behind plain C++ types.
//
// The core's stand-in types carry the names windows.h gives its own (HWND,
// RECT, SendMessage, ...), so no file can include both. The backend
// (Win32Backend.cpp) sees only the core; the Native*.cpp files see only
// windows.h; this header, which includes neither, is where they meet.
//
// Threads: everything here runs on the UI thread, except Wake.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

// A real window's handle (an HWND), or null.
using NativeWindow = void*;
// The core's top level a real dialog stands for, handed back with its events.
using TopCookie = void*;

struct PaintStep {
  bool eraseBackground = false;  // else: the icon with `iconId` at (x, y)
  int x = 0;
  int y = 0;
  unsigned iconId = 0;
};

// What the real windows report, implemented by the backend, which turns
// each event into the core's input calls.
class NativeInput {
public:
  virtual void Clicked(TopCookie top, int controlId) = 0;
  // Escape or Return in a dialog with no button of that id to click.
  virtual void DialogKey(TopCookie top, bool escape) = 0;
  virtual void SystemCommand(TopCookie top, unsigned command) = 0;
  // The user changed an edit control. `text` is wiped by the caller after the call.
  virtual void EditChanged(TopCookie top, int controlId, const std::string& text) = 0;
  virtual void Minimised(TopCookie top, bool iconic) = 0;
  virtual void ClientResized(TopCookie top, int width, int height) = 0;
  virtual std::vector<PaintStep> Paint(TopCookie top) = 0;
  // Files dropped on the dialog from the shell (full paths).
  virtual void FilesDropped(TopCookie top, std::vector<std::string> paths) = 0;
  // A list view's cell as it is to be drawn (the view holds no rows of its
  // own); empty outside the rows it was told of. Valid until the next call.
  virtual std::string_view CellText(TopCookie top, int controlId, int row, int column) = 0;
  // A list view's column header was clicked.
  virtual void ColumnClicked(TopCookie top, int controlId, int column) = 0;
  // The dialog moved to a monitor of another DPI: apply what is sized in pixels again.
  virtual void DpiChanged(TopCookie top) = 0;
  // A Wake arrived, or a loop is about to block: dispatch what is posted.
  virtual void Woken() = 0;

protected:
  ~NativeInput() = default;
};

// ---- Process ---------------------------------------------------------------
// Common controls, COM for the folder picker, the wake-up window.
bool StartWindowSystem(NativeInput& input);
void StopWindowSystem();

// ---- Loop (NativeLoop.cpp) ---------------------------------------------------
// Runs the message loop until `ended` says so, waking the core first and
// before every wait.
void RunLoop(const std::function<bool()>& ended);
// Safe from any thread (workers call it): makes the loop call NativeInput::Woken soon.
void Wake();

// ---- Dialogs (NativeDialog.cpp) --------------------------------------------
// The dialog with this template from the executable's resources, hidden.
// Its list views hold no rows of their own: they read the core's store.
NativeWindow CreateDialogFromResource(unsigned templateId, NativeWindow owner, TopCookie top);
// The dialog's controls in template order.
std::vector<NativeWindow> DialogControls(NativeWindow dialog);
void DestroyNativeWindow(NativeWindow window);

// ---- Window state (NativeControls.cpp) -------------------------------------
void SetText(NativeWindow window, const std::string& text);
// Sets an edit control's text without reporting it back as the user's.
void SetEditText(NativeWindow edit, const std::string& text);
void SetEnabled(NativeWindow window, bool enabled);
void SetVisible(NativeWindow window, bool visible);
void SetMinimised(NativeWindow top, bool iconic);
void SetAcceptsFiles(NativeWindow top, bool accept);
void SetClientSize(NativeWindow top, int width, int height);
// Icon resource ids; 0 removes the icon.
void SetTopLevelIcons(NativeWindow top, unsigned bigId, unsigned smallId);
void SetStaticIcon(NativeWindow iconStatic, unsigned iconId);
void SetProgress(NativeWindow bar, int low, int high, int position);

struct MenuEntry {
  bool separator = false;
  bool enabled = true;
  unsigned id = 0;
  std::string text;
};
// Replaces what follows the system's own items in the system menu.
void SetSystemMenuExtras(NativeWindow top, const std::vector<MenuEntry>& extras);

// ---- Assistive tools (NativeAccessibility.cpp) --------------------------------
// The control's name as MSAA (and UI Automation through it) reads it.
void SetAccessibleName(NativeWindow control, const std::string& name);

// ---- List view (NativeListView.cpp) ------------------------------------------
struct ColumnSpec {
  std::string heading;
  int width = 0;
  int format = 0;  // LVCFMT_*
};
void SetListColumns(NativeWindow list, const std::vector<ColumnSpec>& columns);
// The view shows this many rows, asking NativeInput::CellText for what it draws.
void SetListRows(NativeWindow list, int rowCount);
// Answers a list view's request for a cell's text (LVN_GETDISPINFO).
void AnswerCellRequest(NativeWindow dialog, TopCookie top, void* request);
// Opens the folder in Explorer (UTF-8 path).
bool OpenInExplorer(const std::string& folder);
// The rows selected in the list view, ascending.
std::vector<int> SelectedListRows(NativeWindow window);

// ---- Metrics (NativeMetrics.cpp) ---------------------------------------------
struct FontSize {
  double averageCharWidth = 0;
  double height = 0;
};
FontSize MeasureFont(const std::string& face, int pointSize, int weight, bool italic);
int SystemMetric(int index);

// ---- Settings (NativeSettings.cpp) --------------------------------------------
// The user's settings for the program, in the registry.
std::optional<std::string> ReadSetting(const std::string& section, const std::string& key);
bool WriteSetting(const std::string& section, const std::string& key, const std::string& value);

// ---- Choosers and message boxes (NativeChoosers.cpp) ------------------------
struct OpenFileQuestion {
  NativeWindow owner = nullptr;
  std::string title;
  std::string initialFolder;
  std::string initialName;
  std::string defaultExtension;
  std::string filter;  // "Name|*.ext|...|"
  unsigned flags = 0;  // OFN_*
};
std::optional<std::string> ChooseOpenFile(const OpenFileQuestion& question);
std::optional<std::string> ChooseFolder(NativeWindow owner, const std::string& title, const std::string& initialFolder);
int ShowMessageBox(NativeWindow owner, const std::string& text, const std::string& caption, unsigned type);

}  // namespace platform::win32
