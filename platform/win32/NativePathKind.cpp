#include <windows.h>

#include "NativeText.h"
#include "PathKind.h"

namespace platform {

// A reparse point (a link or junction) is reported as what it is marked to
// be, not followed: GetFileAttributes reads the link itself.
PathKind KindOfPath(const std::string& path) {
  if (path.empty()) return PathKind::Nothing;
  const DWORD attributes = GetFileAttributesW(win32::Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Nothing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::Other;
}

}  // namespace platform
