// The process's window-system set-up and its message loop. Posted messages
// of the core reach the loop through a message-only window, which common
// dialogs' and message boxes' own loops dispatch too, so the core's queue
// keeps moving while one of them is open.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <atomic>

#include "NativeState.h"

namespace platform::win32 {
namespace {

constexpr UINT kWakeMessage = WM_APP + 1;
constexpr wchar_t kWakeClass[] = L"TambloWake";

NativeInput* g_input = nullptr;
HWND g_wakeWindow = nullptr;
std::atomic<bool> g_wakePosted{false};
bool g_comStarted = false;

LRESULT CALLBACK WakeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kWakeMessage) return DefWindowProcW(window, message, wParam, lParam);
  g_wakePosted = false;
  if (g_input) g_input->Woken();
  return 0;
}

bool CreateWakeWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WakeProc;
  windowClass.hInstance = Instance();
  windowClass.lpszClassName = kWakeClass;
  if (!RegisterClassExW(&windowClass)) return false;
  g_wakeWindow = CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance(), nullptr);
  return g_wakeWindow != nullptr;
}

}  // namespace

NativeInput* Input() { return g_input; }

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

bool StartWindowSystem(NativeInput& input) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  if (!InitCommonControlsEx(&controls)) return false;
  // The folder picker and the accessibility objects need a single-threaded apartment.
  g_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  g_input = &input;
  return CreateWakeWindow();
}

void StopWindowSystem() {
  if (g_wakeWindow) DestroyWindow(g_wakeWindow);
  g_wakeWindow = nullptr;
  UnregisterClassW(kWakeClass, Instance());
  g_input = nullptr;
  if (g_comStarted) CoUninitialize();
  g_comStarted = false;
}

void Wake() {
  if (g_wakeWindow && !g_wakePosted.exchange(true)) PostMessageW(g_wakeWindow, kWakeMessage, 0, 0);
}

void TranslateAndDispatch(MSG& message) {
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root && IsOurDialog(root) && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void RunLoop(const std::function<bool()>& ended) {
  for (;;) {
    if (g_input) g_input->Woken();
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
