#include "DialogBaseUnits.h"

#include <cmath>

#include "Backend.h"

namespace platform {

DialogBaseUnits DialogBaseUnits::FromMetrics(const FontMetrics& metrics) {
  // Half up, and never below one pixel: a zero base would collapse every control.
  const auto round = [](double v) { return v < 1 ? 1 : static_cast<int>(std::floor(v + 0.5)); };
  return {round(metrics.averageCharWidth), round(metrics.height)};
}

RECT DialogBaseUnits::ToPixels(int dx, int dy, int dcx, int dcy) const {
  const int left = ToPixelsX(dx);
  const int top = ToPixelsY(dy);
  return {left, top, left + ToPixelsX(dcx), top + ToPixelsY(dcy)};
}

}  // namespace platform
