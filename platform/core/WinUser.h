// The window services the framework classes (and the program, where it
// calls them directly) use: geometry, state, painting, menus, icons.
// They work on the core's windows through their handles; a dead or null
// handle gives the failure result (FALSE, 0 or null) and changes nothing.
#pragma once

#include "Handles.h"
#include "Messages.h"
#include "WindowSystem.h"

using platform::DefWindowProc;
using platform::DestroyWindow;
using platform::IsWindow;
using platform::PostMessage;
using platform::SendMessage;

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint{};
};

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// The client area, always at (0, 0).
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL IsIconic(HWND window);
int GetSystemMetrics(int index);

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// Records the icon at (x, y) in the system icon size.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

BOOL EnableWindow(HWND window, BOOL enable);  // returns TRUE if it was disabled before
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int command);    // returns TRUE if it was visible before
BOOL IsWindowVisible(HWND window);
HWND GetDlgItem(HWND dialog, int controlId);
int GetDlgCtrlID(HWND control);
BOOL SetWindowText(HWND window, LPCTSTR text);
// The name assistive tools give the window, as the original platform's
// accessibility property services set it; a list view has no other.
BOOL SetAccessibleName(HWND window, LPCTSTR name);
int GetWindowText(HWND window, LPTSTR buffer, int size);
int GetWindowTextLength(HWND window);

// The window's system menu; bRevert TRUE restores the standard one and returns null.
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCTSTR text);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // 0 for a separator, (UINT)-1 out of range
// MF_BYCOMMAND / MF_BYPOSITION; the item's flags, or (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPTSTR buffer, int size, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);

// Icons are compiled resources; "loading" one finds it. Null when there is none.
HICON LoadIcon(HINSTANCE instance, UINT resourceId);
