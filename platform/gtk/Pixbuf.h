// Icons as GdkPixbufs, made from the resource compiler's RGBA rows.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>

#include "GObjectRef.h"

namespace platform::gtk {

// Copies width * height * 4 bytes (RGBA, rows top to bottom, no padding).
GObjectRef<GdkPixbuf> PixbufFromRgba(const uint8_t* rgba, int width, int height);

}  // namespace platform::gtk
