/*
 * Measures dialog fonts and supplies system metrics and pixel scaling for a given DPI.
 * FindDpiCalls stores two user32 entry points in the shared NativeState. DpiOf and MetricForDpi
 * use them when set and otherwise fall back to the screen's resolution and plain GetSystemMetrics,
 * so both also work before the lookup.
 */
#include <windows.h>

#include "NativeState.h"
#include "NativeText.h"

namespace platform::win32 {

// The dialog manager's own measure of a dialog font: the average width of
// the 52 letters and the font's height, on the screen at its resolution.
FontSize MeasureFont(const std::string& face, int pointSize, int weight, bool italic) {
  HDC screen = GetDC(nullptr);
  if (!screen) return {};
  // A negative height asks for the character height without internal leading: 8 points at 96 dpi
  // give MulDiv(8, 96, 72) = 11, passed as -11.
  const int height = -MulDiv(pointSize > 0 ? pointSize : 8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  const std::wstring name = Widen(face.empty() ? std::string("MS Shell Dlg") : face);
  HFONT font = CreateFontW(height, 0, 0, 0, weight > 0 ? weight : FW_NORMAL, italic ? TRUE : FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, name.c_str());
  HGDIOBJ previous = SelectObject(screen, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen, &metrics);
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPoint32W(screen, kLetters, 52, &extent);
  // The created font has to be out of the DC before DeleteObject; the stock fallback is not
  // deleted.
  SelectObject(screen, previous);
  if (font) DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return {extent.cx / 52.0, static_cast<double>(metrics.tmHeight)};
}

int SystemMetric(int index) { return GetSystemMetrics(index); }

void FindDpiCalls(NativeState& state) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  if (!user) return;
  state.dpiForWindow = reinterpret_cast<decltype(state.dpiForWindow)>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
  state.metricForDpi = reinterpret_cast<decltype(state.metricForDpi)>(
      reinterpret_cast<void*>(GetProcAddress(user, "GetSystemMetricsForDpi")));
}

unsigned DpiOf(HWND window) {
  if (State().dpiForWindow && window) {
    // Zero means the handle was not valid, so the screen's DPI is used instead.
    if (const UINT dpi = State().dpiForWindow(window)) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : kBaseDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : kBaseDpi;
}

int MetricForDpi(int index, unsigned dpi) {
  if (State().metricForDpi) return State().metricForDpi(index, dpi);
  return GetSystemMetrics(index);
}

// MulDiv rounds to nearest: 75 pixels at 144 dpi come to 112.5 and give 113.
int ScaleForDpi(int pixelsAtBase, unsigned dpi) { return MulDiv(pixelsAtBase, static_cast<int>(dpi), kBaseDpi); }

}  // namespace platform::win32
