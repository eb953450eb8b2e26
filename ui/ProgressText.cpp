#include "ProgressText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Between a figure and its unit, as GLib writes sizes: a no-break space, so
// that a wrapped line never starts with "GB".
constexpr const char* kNoBreakSpace = "\xC2\xA0";

// A second of history before the pace says anything about what is left.
constexpr double kPaceAfterSeconds = 1.0;

std::string Plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

CString FormatSize(uint64_t bytes) {
  static constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  if (bytes < 1000) return CString(Plural(static_cast<long long>(bytes), "byte", "bytes"));
  // The largest unit that leaves at least 1, one decimal, as GLib does it
  // (so 999,999 bytes is "1000.0 kB", not "1.0 MB").
  uint64_t factor = 1000;
  size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && bytes / factor >= 1000) {
    factor *= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%s%s", static_cast<double>(bytes) / static_cast<double>(factor), kNoBreakSpace,
                kUnits[unit]);
  return CString(text);
}

CString FormatTimeLeft(double seconds) {
  const auto about = [](double count, const char* one, const char* many) {
    return CString("about " + Plural(std::max(1LL, std::llround(count)), one, many) + " left");
  };
  if (seconds < 89.5) return about(seconds, "second", "seconds");
  if (seconds < 89.5 * 60) return about(seconds / 60, "minute", "minutes");
  return about(seconds / 3600, "hour", "hours");
}

CString ProgressText(uint64_t done, uint64_t total, double elapsedSeconds) {
  if (total == 0) return FormatSize(done);
  if (done > total) done = total;
  const int percent = static_cast<int>(static_cast<long double>(done) * 100 / static_cast<long double>(total));
  std::string text = FormatSize(done).str() + " of " + FormatSize(total).str() + ", " + std::to_string(percent) + kNoBreakSpace + "%";
  if (done > 0 && done < total && elapsedSeconds >= kPaceAfterSeconds) {
    const double left = elapsedSeconds * static_cast<double>(total - done) / static_cast<double>(done);
    text += ", " + FormatTimeLeft(left).str();
  }
  return CString(text);
}

CString EntryCount(int entries) { return CString(Plural(entries, "entry", "entries")); }
