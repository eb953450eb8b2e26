/*
 * Classifies a path with one lstat call; a call that fails for any reason counts as Nothing.
 */
#include "PathKind.h"

#include <sys/stat.h>

namespace platform {

PathKind KindOfPath(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return PathKind::Nothing;
  return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
}

}  // namespace platform
