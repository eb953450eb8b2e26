#include "WinUser.h"

#include <algorithm>
#include <cstring>

#include "Backend.h"
#include "CoreState.h"
#include "Resources.h"
#include "WindowStyles.h"

using platform::Core;
using platform::DrawOp;
using platform::MarkChanged;

namespace {

int CopyText(const CString& text, LPTSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int n = std::min(text.GetLength(), size - 1);
  std::memcpy(buffer, static_cast<LPCTSTR>(text), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

int PositionOf(HMENU menu, UINT item, UINT flags) {
  return (flags & MF_BYPOSITION) ? static_cast<int>(item) : menu->Find(item);
}

bool ValidMenu(HMENU menu) { return menu && IsWindow(menu->Owner()); }

}  // namespace

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!IsWindow(window) || !rect) return FALSE;
  *rect = {0, 0, RectWidth(window->rect), RectHeight(window->rect)};
  return TRUE;
}

BOOL IsIconic(HWND window) { return IsWindow(window) && window->iconic; }

int GetSystemMetrics(int index) {
  platform::Backend* backend = platform::CurrentBackend();
  return backend ? backend->SystemMetric(index) : 0;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!IsWindow(window)) return nullptr;
  platform::CoreState& core = Core();
  HDC dc = nullptr;
  if (auto it = core.paints.find(window); it != core.paints.end()) {
    dc = it->second;
  } else {
    // Painting outside a paint the backend asked for draws nowhere.
    auto& stray = core.strayPaints[window];
    stray = std::make_unique<platform::DeviceContext>(window);
    dc = stray.get();
  }
  if (paint) {
    paint->hdc = dc;
    paint->fErase = FALSE;
    GetClientRect(window, &paint->rcPaint);
  }
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*) {
  if (!IsWindow(window)) return FALSE;
  Core().strayPaints.erase(window);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  if (!dc || !icon) return FALSE;
  dc->Record({DrawOp::Kind::Icon, x, y, icon});
  return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  if (!IsWindow(window)) return FALSE;
  const BOOL wasDisabled = !window->enabled;
  if (window->enabled != (enable != FALSE)) {
    window->enabled = enable != FALSE;
    MarkChanged(window, platform::kChangeEnabled);
    SendMessage(window, WM_ENABLE, window->enabled ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) { return IsWindow(window) && window->enabled; }

BOOL ShowWindow(HWND window, int command) {
  if (!IsWindow(window)) return FALSE;
  const BOOL wasVisible = window->visible;
  const bool show = command != SW_HIDE;
  if (window->visible != show) {
    window->visible = show;
    MarkChanged(window, platform::kChangeVisible);
  }
  if (window->IsTopLevel() && (command == SW_MINIMIZE || command == SW_RESTORE))
    platform::ChangeIconic(window, command == SW_MINIMIZE);
  return wasVisible;
}

BOOL IsWindowVisible(HWND window) { return IsWindow(window) && window->visible; }

HWND GetDlgItem(HWND dialog, int controlId) { return IsWindow(dialog) ? dialog->FindChild(controlId) : nullptr; }
int GetDlgCtrlID(HWND control) { return IsWindow(control) ? control->id : 0; }

BOOL SetAccessibleName(HWND window, LPCTSTR name) {
  if (!IsWindow(window)) return FALSE;
  window->accessibleName = name ? name : "";
  MarkChanged(window, platform::kChangeText);
  return TRUE;
}

BOOL SetWindowText(HWND window, LPCTSTR text) {
  return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND window, LPTSTR buffer, int size) {
  return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) { return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH)); }

HMENU GetSystemMenu(HWND window, BOOL revert) {
  if (!IsWindow(window) || !window->IsTopLevel() || !(window->style & WS_SYSMENU)) return nullptr;
  if (revert || !window->systemMenu) {
    window->systemMenu = platform::BuildSystemMenu(*window);
    MarkChanged(window, platform::kChangeMenu);
    if (revert) return nullptr;
  }
  return window->systemMenu.get();
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCTSTR text) {
  if (!ValidMenu(menu)) return FALSE;
  platform::MenuItem item;
  item.flags = flags;
  item.id = (flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(id);
  if (!(flags & MF_SEPARATOR)) item.text = text;
  menu->Append(item);
  MarkChanged(menu->Owner(), platform::kChangeMenu);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) { return ValidMenu(menu) ? menu->Count() : -1; }

UINT GetMenuItemID(HMENU menu, int position) {
  if (!ValidMenu(menu) || position < 0 || position >= menu->Count()) return static_cast<UINT>(-1);
  return menu->Item(position).id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  if (!ValidMenu(menu)) return static_cast<UINT>(-1);
  const int position = PositionOf(menu, item, flags);
  if (position < 0 || position >= menu->Count()) return static_cast<UINT>(-1);
  return menu->Item(position).flags;
}

int GetMenuString(HMENU menu, UINT item, LPTSTR buffer, int size, UINT flags) {
  if (!ValidMenu(menu)) return 0;
  const int position = PositionOf(menu, item, flags);
  if (position < 0 || position >= menu->Count()) return 0;
  return CopyText(menu->Item(position).text, buffer, size);
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  if (!ValidMenu(menu)) return static_cast<UINT>(-1);
  const int previous = menu->Enable(item, enable);
  if (previous >= 0) MarkChanged(menu->Owner(), platform::kChangeMenu);
  return static_cast<UINT>(previous);
}

HICON LoadIcon(HINSTANCE, UINT resourceId) { return platform::FindIconResource(resourceId); }
