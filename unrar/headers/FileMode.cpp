#include "FileMode.h"

#include <sys/stat.h>

namespace unrar {

uint32_t ModeFromAttributes(bool unixLike, uint32_t attributes, EntryKind kind) {
  uint32_t mode;
  if (unixLike) {
    mode = attributes & 07777;
    uint32_t type = attributes & S_IFMT;
    if (kind == EntryKind::Directory) type = S_IFDIR;
    else if (kind == EntryKind::Symlink) type = S_IFLNK;
    else if (type == 0 || type == S_IFDIR) type = S_IFREG;
    return type | mode;
  }
  constexpr uint32_t kReadOnly = 0x01;
  switch (kind) {
    case EntryKind::Directory: mode = S_IFDIR | 0755; break;
    case EntryKind::Symlink: return S_IFLNK | 0777;
    default: mode = S_IFREG | 0644; break;
  }
  if (attributes & kReadOnly) mode &= ~static_cast<uint32_t>(0222);
  return mode;
}

}  // namespace unrar
