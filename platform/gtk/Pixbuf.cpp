/*
 * Copies an RGBA image into a new pixbuf; missing pixels, a width or height below 1 or a failed
 * allocation give an empty reference.
 */
#include "Pixbuf.h"

#include <cstring>

namespace platform::gtk {

GObjectRef<GdkPixbuf> PixbufFromRgba(const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) return {};
  GObjectRef<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
  if (!pixbuf) return {};
  // The pixbuf's rows may be padded; copy row by row.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  // Widened before multiplying, so the row size isn't computed in int.
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixels + static_cast<size_t>(y) * stride, rgba + y * rowBytes, rowBytes);
  }
  return pixbuf;
}

}  // namespace platform::gtk
