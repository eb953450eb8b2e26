/*
 * Supplies two C library calls by way of Win32: a zeroing that the optimiser keeps, and a volume
 * query that tells failure through errno and -1.
 */
#include "PosixCompat.h"

#include <sys/statvfs.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "NativeText.h"

extern "C" void explicit_bzero(void* memory, size_t size) {
  if (memory) SecureZeroMemory(memory, size);
}

extern "C" int statvfs(const char* path, struct statvfs* info) {
  if (!path || !info) {
    errno = EINVAL;
    return -1;
  }
  const std::wstring wide = platform::win32::Widen(path);
  wchar_t volume[MAX_PATH] = {};
  ULARGE_INTEGER available{};
  DWORD flags = 0;
  if (!GetVolumePathNameW(wide.c_str(), volume, MAX_PATH) ||
      !GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) ||
      !GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr)) {
    errno = ENOENT;
    return -1;
  }
  info->f_bsize = 4096;
  // A fragment of one byte makes f_bavail a plain byte count, so f_bavail * f_frsize holds without
  // scaling.
  info->f_frsize = 1;
  info->f_bavail = available.QuadPart;
  info->f_flag = (flags & FILE_READ_ONLY_VOLUME) ? ST_RDONLY : 0;
  return 0;
}
