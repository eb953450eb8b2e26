// Loading a shared module at run time.
//
// A bare file name is never handed to the dynamic loader, whose own search
// would take LD_LIBRARY_PATH (where an empty or "." entry means the working
// directory) and run the constructors of whatever it maps before anyone
// could refuse it. Instead the name is looked for by absolute path, in this
// order: the folder of the running executable, then the folder the program
// was built to be installed in. A name found in neither is not loaded, and
// nothing from any other folder is ever mapped. A name with a '/' is a path
// chosen by the caller and is loaded as given.
#pragma once

#include <string>
#include <vector>

#include "WinTypes.h"

HMODULE LoadLibrary(LPCTSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

namespace platform {
// Folder of the running executable, without a trailing '/'; empty if unknown.
const char* ExecutableFolder();
// The absolute folders a bare module name is looked for in, in order.
std::vector<std::string> ModuleFolders();
}
