// What the GTK backend keeps in Window::native: one record per top level and
// one per control. Shared by the backend and its frame probe only.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "IconCache.h"
#include "ListView.h"
#include "Window.h"
#include "WindowShell.h"

namespace platform::gtk {

struct ControlNative {
  GtkWidget* widget = nullptr;     // owned by the client area
  std::unique_ptr<ListView> list;  // list views only
};

struct TopLevelNative {
  std::unique_ptr<WindowShell> shell;
  IconCache* icons = nullptr;      // the backend's, for the iconic paint replay
  Window* window = nullptr;
};

inline TopLevelNative* TopOf(const Window& window) { return static_cast<TopLevelNative*>(window.native); }
inline ControlNative* ControlOf(const Window& window) { return static_cast<ControlNative*>(window.native); }

}  // namespace platform::gtk
