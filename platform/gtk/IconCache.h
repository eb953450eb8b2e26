// Pixbufs for the program's icons, made once per image and kept for the
// process's life (icons are compiled resources, never freed).
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <map>

#include "GObjectRef.h"
#include "Handles.h"

namespace platform::gtk {

class IconCache {
public:
  // The icon's image closest to `size` pixels square, or null when it has none.
  GdkPixbuf* Get(HICON icon, int size);

private:
  std::map<const void*, GObjectRef<GdkPixbuf>> m_pixbufs;
};

}  // namespace platform::gtk
