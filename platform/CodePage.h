// Character-set conversion between the window's code page and the one
// handed to file-system libraries. On this platform both are UTF-8, so
// the conversion copies every byte unchanged (non-ASCII names survive).
#pragma once

#include "WinTypes.h"

BOOL CharToOem(LPCSTR source, LPSTR destination);
BOOL OemToChar(LPCSTR source, LPSTR destination);
