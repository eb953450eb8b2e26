// The module's seven exported entry points, declared for code that links the
// module's objects directly (its tests and fuzz targets). The program never
// includes this: it looks the entry points up by name at run time.
#pragma once

#include "RarLibrary.h"

extern "C" {
RAR_HANDLE RAR_CALL RAROpenArchiveEx(RAROpenArchiveDataEx* data);
int RAR_CALL RARCloseArchive(RAR_HANDLE handle);
int RAR_CALL RARReadHeader(RAR_HANDLE handle, RARHeaderData* data);
int RAR_CALL RARReadHeaderEx(RAR_HANDLE handle, RARHeaderDataEx* data);
int RAR_CALL RARProcessFile(RAR_HANDLE handle, int operation, const char* destPath, const char* destName);
int RAR_CALL RARSetCallbackEx(RAR_HANDLE handle, RARCallbackFn callback, void* userData);
int RAR_CALL RARVolumeName(const char* path, unsigned archiveFlags, int which, char* name, unsigned size);
}
