// What the Native*.cpp files share: the input sink and the windows they made.
// Includes windows.h: for this folder's native side only.
#pragma once

#include <windows.h>

#include "NativeUi.h"

namespace platform::win32 {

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
