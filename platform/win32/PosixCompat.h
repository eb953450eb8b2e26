// What the program's code takes from the C library on Linux and MinGW's
// does not have, so that ui/ and archive/ build unchanged for Windows.
// Included in every file of the Windows build (platform_base's compile
// options), and declares nothing of windows.h.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Zeroes memory in a way the optimiser may not drop (for secrets).
void explicit_bzero(void* memory, size_t size);

#ifdef __cplusplus
}
#endif
