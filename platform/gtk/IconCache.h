// Pixbufs for the program's icons, made once per image and kept for the
// process's life (icons are compiled resources, never freed).
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "GObjectRef.h"
#include "Handles.h"

namespace platform::gtk {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfaceRef = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

class IconCache {
public:
  // The icon's image closest to `size` pixels square, or null when it has none.
  GdkPixbuf* Get(HICON icon, int size);
  // The icon's picture `size` logical pixels square on a display of `scale`
  // device pixels to one: the image for size * scale (resized from the
  // nearest larger one when the icon has no such image), as a surface GTK
  // draws at that scale, so a scaled display shows it sharp. Null without images.
  SurfaceRef Surface(HICON icon, int size, int scale);
  // Every image of the icon, largest first, for a window manager to choose from.
  std::vector<GdkPixbuf*> All(HICON icon);

private:
  GdkPixbuf* Exactly(HICON icon, int pixels);

  std::map<const void*, GObjectRef<GdkPixbuf>> m_pixbufs;
  std::map<std::pair<const void*, int>, GObjectRef<GdkPixbuf>> m_resized;
};

}  // namespace platform::gtk
