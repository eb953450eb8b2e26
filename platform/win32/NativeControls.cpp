// The core's window state, applied to the real windows.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "NativeState.h"
#include "NativeText.h"

namespace platform::win32 {
namespace {
HWND Real(NativeWindow window) { return static_cast<HWND>(window); }
}  // namespace

void SetText(NativeWindow window, const std::string& text) {
  std::wstring wide = Widen(text);
  SetWindowTextW(Real(window), wide.c_str());
  Wipe(wide);
}

namespace {
bool IsTopLevel(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0; }
}  // namespace

void SetEnabled(NativeWindow window, bool enabled) {
  HWND real = Real(window);
  EnableWindow(real, enabled ? TRUE : FALSE);
  // A popup that ended while its owner was still disabled (a question asked
  // under a task window) left the program with no active window; the owner
  // taking input again takes the activation, as it would have then.
  if (!enabled || !IsTopLevel(real) || !IsWindowVisible(real)) return;
  HWND active = GetActiveWindow();
  if (!active || !IsWindowVisible(active) || !IsWindowEnabled(active)) SetForegroundWindow(real);
}

void SetVisible(NativeWindow window, bool visible) {
  HWND real = Real(window);
  // The window's own flag, not IsWindowVisible: a control of a dialog not
  // shown yet is not visible either way, and hiding it must still stick.
  const bool shown = (GetWindowLongW(real, GWL_STYLE) & WS_VISIBLE) != 0;
  if (visible == shown) return;
  ShowWindow(real, visible ? SW_SHOW : SW_HIDE);
  if (visible && !GetParent(real)) SetForegroundWindow(real);
}

void SetMinimised(NativeWindow top, bool iconic) {
  HWND real = Real(top);
  if (iconic != (IsIconic(real) != FALSE)) ShowWindow(real, iconic ? SW_MINIMIZE : SW_RESTORE);
}

void SetAcceptsFiles(NativeWindow top, bool accept) { DragAcceptFiles(Real(top), accept ? TRUE : FALSE); }

void SetClientSize(NativeWindow top, int width, int height) {
  HWND real = Real(top);
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(real, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(real, GWL_EXSTYLE)));
  SetWindowPos(real, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON LoadIconResource(unsigned id, int size) {
  if (id == 0) return nullptr;
  return static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED));
}

// Icons at the size the window's monitor wants, picked from the .ico's images.
void SetTopLevelIcons(NativeWindow top, unsigned bigId, unsigned smallId) {
  HWND real = Real(top);
  const unsigned dpi = DpiOf(real);
  SendMessageW(real, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(LoadIconResource(bigId, MetricForDpi(SM_CXICON, dpi))));
  SendMessageW(real, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(LoadIconResource(smallId, MetricForDpi(SM_CXSMICON, dpi))));
}

void SetStaticIcon(NativeWindow iconStatic, unsigned iconId) {
  HWND real = Real(iconStatic);
  SendMessageW(real, STM_SETICON,
               reinterpret_cast<WPARAM>(LoadIconResource(iconId, MetricForDpi(SM_CXICON, DpiOf(real)))), 0);
}

void SetProgress(NativeWindow bar, int low, int high, int position) {
  SendMessageW(Real(bar), PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
  SendMessageW(Real(bar), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void SetSystemMenuExtras(NativeWindow top, const std::vector<MenuEntry>& extras) {
  HWND real = Real(top);
  GetSystemMenu(real, TRUE);
  HMENU menu = GetSystemMenu(real, FALSE);
  if (!menu) return;
  for (const MenuEntry& entry : extras) {
    if (entry.separator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const std::wstring text = Widen(entry.text);
    AppendMenuW(menu, MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED), entry.id, text.c_str());
  }
}

}  // namespace platform::win32
