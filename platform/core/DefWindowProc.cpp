// What a window does with a message its owner did not handle: the
// controls' own procedures first, then the behaviour every window shares
// (texts, icons, system commands, closing a dialog, empty painting).
#include <algorithm>
#include <cstring>

#include "CoreState.h"
#include "WinUser.h"
#include "WindowStyles.h"

namespace platform {
namespace {

// `size` counts the terminating zero, so at most size - 1 characters are copied: "Hello" with size
// 4 leaves "Hel" and returns 3. The early return also keeps size - 1 from wrapping when size is 0.
LRESULT CopyTextOut(const CString& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(size) - 1);
  std::memcpy(out, static_cast<LPCTSTR>(text), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT SetIcon(HWND window, WPARAM which, LPARAM icon) {
  // Every value of `which` other than ICON_BIG selects the small icon. The old icon must be read
  // from the slot before it is overwritten, as it is the result.
  HICON& slot = which == ICON_BIG ? window->iconBig : window->iconSmall;
  HICON previous = slot;
  slot = reinterpret_cast<HICON>(icon);
  MarkChanged(window, kChangeIcon);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT SystemCommand(HWND window, WPARAM command) {
  // The low four bits are dropped before the comparison, so 0xF063 counts as 0xF060, SC_CLOSE.
  // Closing goes out as WM_CLOSE instead of calling Close directly, which gives the window's owner
  // the chance to handle it first.
  switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessage(window, WM_CLOSE); break;
    case SC_MINIMIZE: ChangeIconic(window, true); break;
    case SC_RESTORE: ChangeIconic(window, false); break;
    default: break;  // moving and sizing are the backend's (the window manager's) business
  }
  return 0;
}

// A dialog's close box means Cancel, whether or not it has a Cancel button.
LRESULT Close(HWND window) {
  // The command is sent even when FindChild finds no button, with a null control in lParam. The
  // dialog is not destroyed here; that is left to whoever handles IDCANCEL. Only top levels
  // without a template are destroyed directly.
  if (window->dialogTemplate) {
    HWND cancel = window->FindChild(IDCANCEL);
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
  } else {
    DestroyWindow(window);
  }
  return 0;
}

LRESULT Paint(HWND window) {
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
  return 0;
}

// Positions stay inside the range; a range given backwards is put right.
LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE32: {
      const int low = static_cast<int>(wParam);
      const int high = static_cast<int>(lParam);
      // Packs the old limits into two 16-bit halves, the lower limit in the low one: a range of 0
      // to 100 gives 0x00640000. It has to be taken before the limits change; PBM_GETRANGE returns
      // a limit unpacked.
      const LRESULT previous = MAKEWPARAM(static_cast<UINT>(window->rangeMin), static_cast<UINT>(window->rangeMax));
      // std::clamp needs its limits in order, so they are sorted before the position is fitted to
      // them: 100 and 0 become 0 to 100, and a position of 150 becomes 100.
      window->rangeMin = std::min(low, high);
      window->rangeMax = std::max(low, high);
      window->position = std::clamp(window->position, window->rangeMin, window->rangeMax);
      MarkChanged(window, kChangeValue);
      return previous;
    }
    case PBM_GETRANGE: return wParam ? window->rangeMin : window->rangeMax;
    case PBM_SETPOS: {
      const int previous = window->position;
      const int position = std::clamp(static_cast<int>(wParam), window->rangeMin, window->rangeMax);
      // The clamped value is compared, so setting 120 in a range of 0 to 100 while already at 100
      // reports no change to the backend.
      if (position != previous) {
        window->position = position;
        MarkChanged(window, kChangeValue);
      }
      return previous;
    }
    case PBM_GETPOS: return window->position;
    default: return 0;
  }
}

}  // namespace

// Control messages are chosen by window kind as well as by number, because their numbers have a
// meaning only for that kind of control. The same number sent to another kind falls through to the
// switch and usually ends as 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return 0;
  if (window->kind == WindowKind::ListView && message >= LVM_FIRST && message < LVM_FIRST + 0x100)
    return ListViewProc(window, message, wParam, lParam);
  if (window->kind == WindowKind::ProgressBar && message > WM_USER && message < WM_USER + 0x20)
    return ProgressProc(window, message, wParam, lParam);
  switch (message) {
    case WM_SETTEXT:
      // The old password must go through SecureEmpty before the assignment, since its characters
      // can no longer be reached afterwards.
      if (window->kind == WindowKind::Edit && (window->style & ES_PASSWORD)) window->text.SecureEmpty();
      window->text = reinterpret_cast<LPCTSTR>(lParam);
      MarkChanged(window, kChangeText);
      return TRUE;
    case WM_GETTEXT: return CopyTextOut(window->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return window->text.GetLength();
    case WM_SETICON: return window->IsTopLevel() ? SetIcon(window, wParam, lParam) : 0;
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? window->iconBig : window->iconSmall);
    case WM_SYSCOMMAND: return window->IsTopLevel() ? SystemCommand(window, wParam) : 0;
    case WM_CLOSE: return window->IsTopLevel() ? Close(window) : 0;
    case WM_PAINT: return Paint(window);
    case WM_ICONERASEBKGND:
      // wParam carries the device context. The erase is only recorded, for the backend to replay
      // later; a null context records nothing, and the answer is still TRUE.
      if (auto* dc = reinterpret_cast<HDC>(wParam)) dc->Record({DrawOp::Kind::EraseIconBackground, 0, 0, nullptr});
      return TRUE;
    case WM_ERASEBKGND: return TRUE;
    case WM_INITDIALOG: return TRUE;
    default: return 0;
  }
}

}  // namespace platform
