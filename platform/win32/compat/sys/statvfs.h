// statvfs for the Windows build: the two facts the program asks a folder's
// file system for (read-only, room left), from the volume it lies on.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define ST_RDONLY 1UL

struct statvfs {
  unsigned long f_bsize;
  unsigned long f_frsize;
  unsigned long long f_bavail;  // in f_frsize units (bytes here)
  unsigned long f_flag;         // ST_RDONLY
};

int statvfs(const char* path, struct statvfs* info);

#ifdef __cplusplus
}
#endif
