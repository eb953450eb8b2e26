// The core's model of one window: a top-level dialog or one of its child
// controls. HWND points at one of these. The core creates, changes and
// destroys them; a backend reads them to build and update its native
// counterparts and keeps its own data in `native`. Fields are public for
// the backend to read; only the core writes them (through the functions
// in WindowSystem.h), so that every change is recorded in `pending` and
// reaches the backend in one batch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "Handles.h"
#include "ListViewStore.h"
#include "Menu.h"

namespace platform {

struct DialogTemplate;

enum class WindowKind {
  TopLevel,    // a dialog created from a template
  PushButton,  // "Button" with BS_PUSHBUTTON or BS_DEFPUSHBUTTON
  StaticText,  // "Static", text styles
  StaticIcon,  // "Static" with SS_ICON
  ListView,    // "SysListView32" in report view
  Edit,        // "Edit", one line (ES_PASSWORD: the text is masked)
  ProgressBar, // "msctls_progress32"
  Other,       // a class this stand-in does not draw (kept so ids still resolve)
};

// What changed since the backend was last told (bit set).
enum WindowChange : unsigned {
  kChangeText = 1u << 0,     // Window::text
  kChangeIcon = 1u << 1,     // iconBig / iconSmall (top level) or icon (icon static)
  kChangeEnabled = 1u << 2,  // Window::enabled
  kChangeVisible = 1u << 3,  // Window::visible
  kChangeColumns = 1u << 4,  // list view: columns inserted or resized
  kChangeRows = 1u << 5,     // list view: rows inserted, deleted or changed
  kChangeMenu = 1u << 6,     // top level: systemMenu items
  kChangeIconic = 1u << 7,   // top level: minimised or restored by a system command (not by SetIconic)
  kChangeGeometry = 1u << 8, // Window::rect
  kChangeValue = 1u << 9,    // progress bar: range or position
  kChangeStyle = 1u << 10,   // top level: exStyle (WS_EX_ACCEPTFILES)
};

// The framework side of a window: whoever handles its messages.
class MessageTarget {
public:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
  ~MessageTarget() = default;
};

class Window {
public:
  WindowKind kind = WindowKind::Other;
  int id = 0;                // control id; 0 for a top level
  std::string className;     // as in the template ("Button", "Static", "SysListView32", "#32770")
  CString text;              // caption or control text, '&' marks a mnemonic
  // What assistive tools call the window when its text does not say (a list
  // view's text is never shown); empty for none. Told as kChangeText.
  CString accessibleName;
  DWORD style = 0;
  DWORD exStyle = 0;
  // Pixels. A control's rect is relative to its top level's client area; a
  // top level's rect is its client area (left/top where the template puts it).
  RECT rect{};

  Window* parent = nullptr;  // the top level of a control; null for a top level
  Window* owner = nullptr;   // a top level's owner (the window it is modal to), or null
  std::vector<std::unique_ptr<Window>> children;  // controls in tab order (top level only)

  bool visible = false;
  bool enabled = true;
  bool iconic = false;            // top level minimised; set by the backend
  bool defaultButton = false;     // BS_DEFPUSHBUTTON
  HICON iconBig = nullptr;        // WM_SETICON ICON_BIG
  HICON iconSmall = nullptr;      // WM_SETICON ICON_SMALL
  HICON icon = nullptr;           // icon static's picture
  int rangeMin = 0;               // progress bar: its range and position
  int rangeMax = 100;
  int position = 0;
  std::unique_ptr<ListViewStore> list;  // list views only
  std::unique_ptr<Menu> systemMenu;     // top levels with WS_SYSMENU only

  const DialogTemplate* dialogTemplate = nullptr;  // top level only
  MessageTarget* target = nullptr;  // framework object attached (CWnd), or null
  void* native = nullptr;           // the backend's counterpart; the backend owns it
  unsigned pending = 0;             // WindowChange bits not yet told to the backend

  bool IsTopLevel() const { return parent == nullptr; }
  // The child with this control id, or null.
  Window* FindChild(int controlId) const;
};

}  // namespace platform
