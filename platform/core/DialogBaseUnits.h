// Dialog units to pixels, from the dialog font's metrics: the one place
// where the rounding rule lives. A dialog unit is a quarter of the font's
// average character width horizontally and an eighth of its height
// vertically; the metrics are rounded to whole pixels first (half up),
// then every conversion is MulDiv(du, base, 4 or 8), rounded half away
// from zero. "Arial" 8 pt at 96 dpi measures 6 x 13 px (its metric twin
// Liberation Sans), so a 320 x 174 dialog is 480 x 283 pixels.
#pragma once

#include "Handles.h"

namespace platform {

struct FontMetrics;

struct DialogBaseUnits {
  int x = 0;  // pixels per 4 horizontal dialog units
  int y = 0;  // pixels per 8 vertical dialog units

  static DialogBaseUnits FromMetrics(const FontMetrics& metrics);
  int ToPixelsX(int du) const { return MulDiv(du, x, 4); }
  int ToPixelsY(int du) const { return MulDiv(du, y, 8); }
  // A rectangle at (x, y) of size (cx, cy) in dialog units.
  RECT ToPixels(int dx, int dy, int dcx, int dcy) const;
};

}  // namespace platform
