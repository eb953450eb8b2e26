/*
 * Puts the cheap questions to the system in turn and words the first one that fails; the order
 * matters, since each later check assumes the earlier ones passed.
 */
#include "FolderProblem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FreeSpace.h"

std::string FolderProblem(const std::string& folder) {
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  // Space that cannot be told counts as no problem.
  if (const auto space = platform::FreeSpace(folder)) {
    if (space->readOnly) return std::strerror(EROFS);
    if (space->bytesFree == 0) return std::strerror(ENOSPC);
  }
  return {};
}
