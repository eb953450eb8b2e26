// Modal message boxes: a text, an icon and buttons, shown by the backend
// over their owner. Only the OK button exists on this platform; the other
// button sets are accepted and shown as OK.
#pragma once

#include "Handles.h"
#include "WinTypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONMASK = 0x000000F0;

// Returns the button pressed (IDOK), or 0 when no backend is installed.
// A null caption reads "Error", as on the original platform.
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
// Owned by the application's main window and captioned with its name.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK);
