/*
 * Finds the image whose width is nearest the requested size and lends out its cached pixbuf at the
 * image's own dimensions, so the result may differ from the size asked for.
 */
#include "IconCache.h"

#include <cstdlib>

#include "Pixbuf.h"
#include "ResourceTable.h"

namespace platform::gtk {

GdkPixbuf* IconCache::Get(HICON icon, int size) {
  if (!icon || icon->imageCount == 0) return nullptr;
  const IconImage* best = &icon->images[0];
  for (size_t i = 1; i < icon->imageCount; ++i) {
    const IconImage& image = icon->images[i];
    // On a tie the earlier image stays: for size 32, widths 16 and 48 both differ by 16.
    if (std::abs(image.width - size) < std::abs(best->width - size)) best = &image;
  }
  auto found = m_pixbufs.find(best);
  if (found == m_pixbufs.end()) {
    found = m_pixbufs.emplace(best, PixbufFromRgba(best->rgba, best->width, best->height)).first;
  }
  return found->second.get();
}

}  // namespace platform::gtk
