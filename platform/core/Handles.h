// Handles of the window-system stand-in and the small geometry records.
// A handle is a pointer to the core's own object; the backend never owns
// one (it keeps its native counterpart in Window::native).
#pragma once

#include "WinTypes.h"

namespace platform {
class Window;
class Menu;
class DeviceContext;
struct IconResource;
}  // namespace platform

using HWND = platform::Window*;
using HMENU = platform::Menu*;
using HDC = platform::DeviceContext*;
// An icon is the compiled icon resource itself: icons are never created at run time.
using HICON = const platform::IconResource*;
using HCURSOR = HICON;

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;

inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }

// a * b / c computed in 64 bits, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
