// The words of the progress window, as desktop programs put them: sizes in
// decimal units the way GLib's g_format_size writes them ("999 bytes",
// "1.2 kB", "3.2 GB", a no-break space before the unit), and
// "1.2 GB of 3.2 GB, 38 %, about 4 seconds left" (UTF-8).
#pragma once

#include <cstdint>

#include "CString.h"

CString FormatSize(uint64_t bytes);
// The time left, "about 4 seconds left" (minutes from 90 s on, hours from
// 90 minutes on), to the nearest whole unit and at least 1.
CString FormatTimeLeft(double seconds);
// `done` of `total` bytes after `elapsedSeconds`; the time left only once
// the pace is known (some bytes done, and a second gone).
CString ProgressText(uint64_t done, uint64_t total, double elapsedSeconds);
// "1 entry", "256 entries".
CString EntryCount(int entries);
