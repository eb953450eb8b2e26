/*
 * Turns an icon's raw images into pixbufs and scaled cairo surfaces. Unscaled pixbufs are cached
 * by image address, resized ones by address and pixel size, so an image must stay at its address
 * unchanged while the cache lives. The pixbuf pointers handed out are borrowed from these maps,
 * whereas a surface belongs to its caller.
 */
#include "IconCache.h"

#include <algorithm>
#include <cstdlib>

#include "Pixbuf.h"
#include "ResourceTable.h"

namespace platform::gtk {

GdkPixbuf* IconCache::Get(HICON icon, int size) {
  if (!icon || icon->imageCount == 0) return nullptr;
  const IconImage* best = &icon->images[0];
  for (size_t i = 1; i < icon->imageCount; ++i) {
    const IconImage& image = icon->images[i];
    // Strictly less, so a tie keeps the earlier image: with widths 32 and 48 in that order, a
    // request for 40 gets 32.
    if (std::abs(image.width - size) < std::abs(best->width - size)) best = &image;
  }
  auto found = m_pixbufs.find(best);
  if (found == m_pixbufs.end()) {
    found = m_pixbufs.emplace(best, PixbufFromRgba(best->rgba, best->width, best->height)).first;
  }
  return found->second.get();
}

GdkPixbuf* IconCache::Exactly(HICON icon, int pixels) {
  if (!icon || icon->imageCount == 0 || pixels <= 0) return nullptr;
  // The smallest image at least as large, else the largest: shrinking keeps detail, growing blurs.
  const IconImage* best = nullptr;
  const IconImage* largest = nullptr;
  for (size_t i = 0; i < icon->imageCount; ++i) {
    const IconImage& image = icon->images[i];
    if (image.width >= pixels && (!best || image.width < best->width)) best = &image;
    if (!largest || image.width > largest->width) largest = &image;
  }
  // With widths 16, 32 and 48, a request for 24 shrinks the 32, while one for 64 finds nothing
  // large enough and enlarges the 48.
  if (!best) best = largest;
  // Asking for the image's own width makes the nearest match exact.
  GdkPixbuf* source = Get(icon, best->width);
  if (best->width == pixels) return source;
  auto key = std::make_pair(static_cast<const void*>(best), pixels);
  auto found = m_resized.find(key);
  if (found == m_resized.end()) {
    found = m_resized.emplace(key, GObjectRef<GdkPixbuf>(gdk_pixbuf_scale_simple(source, pixels, pixels, GDK_INTERP_HYPER)))
                .first;
  }
  return found->second.get();
}

SurfaceRef IconCache::Surface(HICON icon, int size, int scale) {
  if (scale < 1) scale = 1;
  // Size 16 at scale 2 needs 32 device pixels, which the surface then presents as 16 logical ones.
  GdkPixbuf* pixbuf = Exactly(icon, size * scale);
  if (!pixbuf) return nullptr;
  return SurfaceRef(gdk_cairo_surface_create_from_pixbuf(pixbuf, scale, nullptr));
}

std::vector<GdkPixbuf*> IconCache::All(HICON icon) {
  std::vector<const IconImage*> images;
  // A null icon skips the loop and yields an empty list.
  for (size_t i = 0; icon && i < icon->imageCount; ++i) images.push_back(&icon->images[i]);
  std::sort(images.begin(), images.end(), [](const IconImage* a, const IconImage* b) { return a->width > b->width; });
  std::vector<GdkPixbuf*> result;
  for (const IconImage* image : images) result.push_back(Get(icon, image->width));
  return result;
}

}  // namespace platform::gtk
