// Dialogs from the templates windres put in the executable, built from the
// same resource script as the core's own table. The real dialog reports its
// user's actions to the core (NativeInput) and does nothing of its own on
// them: the core's message maps decide, and the backend mirrors the result.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "NativeState.h"
#include "NativeText.h"

namespace platform::win32 {
namespace {

TopCookie CookieOf(HWND dialog) { return reinterpret_cast<TopCookie>(GetWindowLongPtrW(dialog, DWLP_USER)); }

std::string TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
  wide.resize(static_cast<size_t>(GetWindowTextW(window, wide.data(), length + 1)));
  std::string text = Narrow(wide);
  Wipe(wide);
  return text;
}

bool Command(HWND dialog, WPARAM wParam, LPARAM lParam) {
  NativeInput* input = Input();
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (lParam == 0) {
    // IsDialogMessage's Escape / Return when no button of that id exists.
    if (id == IDOK || id == IDCANCEL) input->DialogKey(CookieOf(dialog), id == IDCANCEL);
    return true;
  }
  if (code == BN_CLICKED) {
    input->Clicked(CookieOf(dialog), id);
  } else if (code == EN_CHANGE && !State().backendIsWriting) {
    std::string text = TextOf(reinterpret_cast<HWND>(lParam));
    input->EditChanged(CookieOf(dialog), id, text);
    Wipe(text);
  }
  return true;
}

// Closing, minimising, restoring and the program's own items are the core's
// to decide; moving and the menu's own keyboard handling stay the system's.
bool SystemCommand(HWND dialog, WPARAM wParam) {
  const UINT command = static_cast<UINT>(wParam) & 0xFFF0;
  const bool theCores = command < 0xF000 || command == SC_CLOSE || command == SC_MINIMIZE || command == SC_RESTORE;
  if (!theCores) return false;
  Input()->SystemCommand(CookieOf(dialog), static_cast<unsigned>(wParam));
  return true;
}

bool Paint(HWND dialog) {
  const std::vector<PaintStep> steps = Input()->Paint(CookieOf(dialog));
  if (steps.empty()) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  for (const PaintStep& step : steps) {
    if (step.eraseBackground) {
      RECT client;
      GetClientRect(dialog, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    } else if (HICON icon = LoadIconResource(step.iconId, MetricForDpi(SM_CXICON, DpiOf(dialog)))) {
      DrawIcon(dc, step.x, step.y, icon);
    }
  }
  EndPaint(dialog, &paint);
  return true;
}

void Dropped(HWND dialog, HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(Narrow(path));
  }
  DragFinish(drop);
  Input()->FilesDropped(CookieOf(dialog), std::move(paths));
}

// Moved to a monitor of another DPI: the system scales the template's
// controls and fonts; the place it suggests is taken, and what the program
// gave in pixels (columns, icons) is applied again at the new DPI.
void MovedToDpi(HWND dialog, const RECT* suggested) {
  if (suggested)
    SetWindowPos(dialog, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  Input()->DpiChanged(CookieOf(dialog));
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (!CookieOf(dialog) || !Input()) return FALSE;
  switch (message) {
    case WM_COMMAND: return Command(dialog, wParam, lParam);
    case WM_SYSCOMMAND:
      if (!SystemCommand(dialog, wParam)) return FALSE;
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_CLOSE: Input()->SystemCommand(CookieOf(dialog), SC_CLOSE); return TRUE;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) Input()->Minimised(CookieOf(dialog), true);
      if (wParam == SIZE_RESTORED) {
        Input()->Minimised(CookieOf(dialog), false);
        Input()->ClientResized(CookieOf(dialog), LOWORD(lParam), HIWORD(lParam));
      }
      return FALSE;
    case WM_PAINT: return Paint(dialog);
    case WM_DROPFILES: Dropped(dialog, reinterpret_cast<HDROP>(wParam)); return TRUE;
    case WM_DPICHANGED:
      // Not handled here alone: the dialog manager's own scaling of the template's controls runs after.
      MovedToDpi(dialog, reinterpret_cast<const RECT*>(lParam));
      return FALSE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOW) AnswerCellRequest(dialog, CookieOf(dialog), reinterpret_cast<void*>(lParam));
      if (reinterpret_cast<NMHDR*>(lParam)->code == LVN_COLUMNCLICK) {
        const auto* notice = reinterpret_cast<const NMLISTVIEW*>(lParam);
        Input()->ColumnClicked(CookieOf(dialog), static_cast<int>(notice->hdr.idFrom), notice->iSubItem);
      }
      return FALSE;
    default: return FALSE;
  }
}

// A copy of the template with WS_VISIBLE taken off: the core shows the
// window itself, once its WM_INITDIALOG has run.
std::vector<unsigned char> HiddenCopy(unsigned templateId) {
  HRSRC found = FindResourceW(Instance(), MAKEINTRESOURCEW(templateId), reinterpret_cast<LPCWSTR>(RT_DIALOG));
  HGLOBAL loaded = found ? LoadResource(Instance(), found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = found ? SizeofResource(Instance(), found) : 0;
  if (!data || size < sizeof(DLGTEMPLATE)) return {};
  std::vector<unsigned char> copy(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
  WORD version = 0, signature = 0;
  std::memcpy(&version, copy.data(), 2);
  std::memcpy(&signature, copy.data() + 2, 2);
  // DLGTEMPLATEEX: dlgVer 1, signature 0xFFFF, helpID, exStyle, then style.
  const size_t styleOffset = version == 1 && signature == 0xFFFF ? 12 : 0;
  DWORD style = 0;
  std::memcpy(&style, copy.data() + styleOffset, 4);
  style &= ~static_cast<DWORD>(WS_VISIBLE);
  std::memcpy(copy.data() + styleOffset, &style, 4);
  return copy;
}

// Over the middle of its owner, kept on the owner's monitor, as the GTK
// backend places an owned dialog.
void CenterOnOwner(HWND dialog, HWND owner) {
  RECT ownerRect, rect;
  if (!owner || !GetWindowRect(owner, &ownerRect) || !GetWindowRect(dialog, &rect)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& area = monitor.rcWork;
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  LONG x = (ownerRect.left + ownerRect.right - width) / 2;
  LONG y = (ownerRect.top + ownerRect.bottom - height) / 2;
  x = std::max(area.left, std::min(x, area.right - width));
  y = std::max(area.top, std::min(y, area.bottom - height));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

NativeWindow CreateDialogFromResource(unsigned templateId, NativeWindow owner, TopCookie top) {
  const std::vector<unsigned char> dialog = HiddenCopy(templateId);
  if (dialog.empty()) return nullptr;
  HWND window = CreateDialogIndirectParamW(Instance(), reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()),
                                           static_cast<HWND>(owner), DialogProc, reinterpret_cast<LPARAM>(top));
  if (!window) return nullptr;
  State().dialogs.insert(window);
  UseOwnerDataLists(window);
  CenterOnOwner(window, static_cast<HWND>(owner));
  return window;
}

std::vector<NativeWindow> DialogControls(NativeWindow dialog) {
  std::vector<NativeWindow> controls;
  for (HWND child = GetWindow(static_cast<HWND>(dialog), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    controls.push_back(child);
  return controls;
}

void DestroyNativeWindow(NativeWindow window) {
  if (!window) return;
  State().dialogs.erase(static_cast<HWND>(window));
  DestroyWindow(static_cast<HWND>(window));
}

void SetEditText(NativeWindow edit, const std::string& text) {
  State().backendIsWriting = true;
  SetText(edit, text);
  State().backendIsWriting = false;
}

bool IsOurDialog(HWND window) { return State().dialogs.count(window) != 0; }

}  // namespace platform::win32
