// Character-set conversion between the window's code page and the one
// handed to file-system libraries. Both are UTF-8, so the conversion copies
// every byte unchanged (non-ASCII names survive). On Windows too: the
// program's manifest makes UTF-8 its active code page, and the module takes
// UTF-8 paths; an OEM code page would turn every character it lacks into '?'.
#pragma once

#include "WinTypes.h"

BOOL CharToOem(LPCSTR source, LPSTR destination);
BOOL OemToChar(LPCSTR source, LPSTR destination);
