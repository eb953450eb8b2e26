// Loading a DLL and finding the running executable, behind plain types
// (see NativeUi.h for why windows.h stays out of the files that use this).
#pragma once

#include <string>

namespace platform::win32 {

// The full path of the running executable, in UTF-8; empty if unknown.
std::string ExecutablePath();
// Loads the DLL at this full path (UTF-8). Its own imports are looked for
// beside it and in the system folder, never in the working directory.
void* OpenModuleAt(const std::string& path);
void* ModuleSymbol(void* module, const char* name);
bool CloseModule(void* module);
// Takes the working directory out of the search for DLLs loaded by name
// (the system's own delay-loaded ones included).
void HardenDllSearch();

}  // namespace platform::win32
