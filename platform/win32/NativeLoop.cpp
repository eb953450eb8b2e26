// The process's window-system set-up and its message loop. Posted messages
// of the core reach the loop through a message-only window, which common
// dialogs' and message boxes' own loops dispatch too, so the core's queue
// keeps moving while one of them is open.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "NativeState.h"

namespace platform::win32 {
namespace {

constexpr UINT kWakeMessage = WM_APP + 1;
constexpr wchar_t kWakeClass[] = L"TambloWake";

LRESULT CALLBACK WakeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kWakeMessage) return DefWindowProcW(window, message, wParam, lParam);
  State().wakePosted = false;
  if (State().input) State().input->Woken();
  return 0;
}

bool CreateWakeWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WakeProc;
  windowClass.hInstance = Instance();
  windowClass.lpszClassName = kWakeClass;
  if (!RegisterClassExW(&windowClass)) return false;
  State().wakeWindow = CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), nullptr);
  return State().wakeWindow.load() != nullptr;
}

}  // namespace

NativeState& State() {
  static NativeState state;
  return state;
}

NativeInput* Input() { return State().input; }

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

bool StartWindowSystem(NativeInput& input) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  if (!InitCommonControlsEx(&controls)) return false;
  // The folder picker and the accessibility objects need a single-threaded apartment.
  State().comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  State().input = &input;
  FindDpiCalls(State());
  return CreateWakeWindow();
}

void StopWindowSystem() {
  NativeState& state = State();
  if (HWND wake = state.wakeWindow.exchange(nullptr)) DestroyWindow(wake);
  UnregisterClassW(kWakeClass, Instance());
  state.input = nullptr;
  if (state.comStarted) CoUninitialize();
  state.comStarted = false;
}

void Wake() {
  NativeState& state = State();
  HWND wake = state.wakeWindow.load();
  if (wake && !state.wakePosted.exchange(true)) PostMessageW(wake, kWakeMessage, 0, 0);
}

void TranslateAndDispatch(MSG& message) {
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root && IsOurDialog(root) && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void RunLoop(const std::function<bool()>& ended) {
  for (;;) {
    if (NativeInput* input = Input()) input->Woken();
    if (ended()) return;
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // Someone asked the whole program to quit: leave the quit for the outer loops too.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (got < 0) return;
    TranslateAndDispatch(message);
  }
}

}  // namespace platform::win32
