// Loading a shared module at run time by file name.
//
// Search order, the safe one: the folder of the running executable first,
// then the system's library search (LD_LIBRARY_PATH, the cache, the default
// folders). The current working directory is never searched: a library
// planted there is not loaded.
#pragma once

#include "WinTypes.h"

HMODULE LoadLibrary(LPCTSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

namespace platform {
// Folder of the running executable, without a trailing '/'; empty if unknown.
const char* ExecutableFolder();
}
