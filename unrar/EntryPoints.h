// The module's six exported entry points, declared for code that links the
// module's objects directly (its tests and fuzz targets). The program never
// includes this: it looks the entry points up by name at run time.
#pragma once

#include "RarLibrary.h"

extern "C" {
RAR_HANDLE RAROpenArchiveEx(RAROpenArchiveDataEx* data);
int RARCloseArchive(RAR_HANDLE handle);
int RARReadHeader(RAR_HANDLE handle, RARHeaderData* data);
int RARReadHeaderEx(RAR_HANDLE handle, RARHeaderDataEx* data);
int RARProcessFile(RAR_HANDLE handle, int operation, const char* destPath, const char* destName);
int RARSetCallbackEx(RAR_HANDLE handle, RARCallbackFn callback, void* userData);
}
