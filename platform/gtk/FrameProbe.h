// For benchmarks: learning when a window's next frame has been drawn, so a
// measurement can run "until drawn". Declares no GTK type.
#pragma once

#include <functional>

#include "Handles.h"

namespace platform::gtk {

// Calls `drawn` once, from the main loop, after the top level of `window`
// has next drawn itself completely. False when the window has no native
// counterpart (no GTK backend, or not created yet).
bool AfterNextFrame(HWND window, std::function<void()> drawn);

}  // namespace platform::gtk
