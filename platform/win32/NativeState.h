// What the Native*.cpp files share: the input sink and the windows they made.
// Includes windows.h: for this folder's native side only.
#pragma once

#include <windows.h>

#include <atomic>
#include <set>

#include "NativeUi.h"

namespace platform::win32 {

// The native side's whole state, in one place (no other file-scope data).
// The UI thread's alone, except what Wake reads from workers: the wake-up
// window (made before any worker starts, gone after the last one ended)
// and whether a wake-up is already on its way.
struct NativeState {
  NativeInput* input = nullptr;          // StartWindowSystem's sink, null before and after
  std::atomic<HWND> wakeWindow{nullptr};  // message-only: the core's posts reach the loop through it
  std::atomic<bool> wakePosted{false};    // a wake-up message is queued and not yet handled
  bool comStarted = false;               // this thread's apartment, to end at StopWindowSystem
  std::set<HWND> dialogs;                // made by CreateDialogFromResource, not yet destroyed
  bool backendIsWriting = false;         // an edit's EN_CHANGE is the backend's own text, not the user's
  // Windows 10's per-window DPI calls, null where the system has none
  // (Windows 7 and 8: one DPI for every window).
  UINT(WINAPI* dpiForWindow)(HWND) = nullptr;
  int(WINAPI* metricForDpi)(int, UINT) = nullptr;
};

NativeState& State();

// The sink StartWindowSystem was given, or null before and after.
NativeInput* Input();
// True for a dialog made by CreateDialogFromResource (its keys go through IsDialogMessage).
bool IsOurDialog(HWND window);
// The executable's own resources.
HINSTANCE Instance();
// An icon from the executable's resources at this size; shared, never destroyed.
HICON LoadIconResource(unsigned id, int size);
// Hands the message to a dialog's keyboard handling or dispatches it.
void TranslateAndDispatch(MSG& message);
// ---- DPI (NativeMetrics.cpp) ----
// Looks the per-window DPI calls up (StartWindowSystem).
void FindDpiCalls(NativeState& state);
// The resolution pixels the program gives (column widths) are meant for.
constexpr unsigned kBaseDpi = 96;
// The window's DPI where it shows now (the monitor's, per-monitor aware).
unsigned DpiOf(HWND window);
// GetSystemMetrics at that DPI.
int MetricForDpi(int index, unsigned dpi);
int ScaleForDpi(int pixelsAtBase, unsigned dpi);

// Swaps the dialog's list views for ones that hold no rows (NativeListView.cpp).
void UseOwnerDataLists(HWND dialog);

}  // namespace platform::win32
