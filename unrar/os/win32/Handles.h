// What the Windows side's two files share: UTF-8 to the wide "\\?\" paths
// every call takes, descriptors to the handles behind them, and Windows'
// error codes as the errno values the seam speaks.
#pragma once

#include <windows.h>

#include <string>

namespace unrar::win32 {

// A CRT descriptor over handle (which it then owns), or -1 with the handle closed.
int AdoptHandle(HANDLE handle);
// The same for an open folder, whose path is kept for ChildPath.
int AdoptFolder(HANDLE handle, std::wstring path);
HANDLE HandleOf(int fd);
int ErrnoFrom(DWORD error);
int LastErrno();

// Empty when text is not valid UTF-8.
std::wstring Wide(const std::string& text);
// The absolute "\\?\" form of a path the caller named (relative ones from
// the current folder), so that long names work.
std::wstring LongPath(const std::wstring& path);
// name below the open folder, by the folder's real path; empty when the
// folder's path cannot be had or name is not valid UTF-8.
std::wstring ChildPath(int folder, const std::string& name);

// Seconds since 1970 as a FILETIME count of 100 ns since 1601.
LARGE_INTEGER FileTimeOf(int64_t seconds);

}  // namespace unrar::win32
