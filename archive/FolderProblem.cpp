/*
 * Checks the folder step by step and returns the system's text for the first obstacle found, or an
 * empty string.
 */
#include "FolderProblem.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string FolderProblem(const std::string& folder) {
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
  // Creating a file takes search permission on the folder as well as write permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  struct statvfs space;
  if (::statvfs(folder.c_str(), &space) == 0) {
    if (space.f_flag & ST_RDONLY) return std::strerror(EROFS);
    if (space.f_bavail == 0) return std::strerror(ENOSPC);
  }
  return {};
}
