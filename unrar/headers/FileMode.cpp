/*
 * Builds an st_mode from the entry's kind and stored attributes: Unix-like hosts keep their
 * permission bits, others get fixed defaults.
 */
#include "FileMode.h"

namespace unrar {

using namespace mode_bits;

uint32_t ModeFromAttributes(bool unixLike, uint32_t attributes, EntryKind kind) {
  uint32_t mode;
  if (unixLike) {
    mode = attributes & 07777;
    uint32_t type = attributes & kTypeMask;
    // The kind outranks the stored type, while devices, sockets and FIFOs keep theirs.
    if (kind == EntryKind::Directory) type = kFolder;
    else if (kind == EntryKind::Symlink) type = kLink;
    else if (type == 0 || type == kFolder) type = kRegular;
    return type | mode;
  }
  constexpr uint32_t kReadOnly = 0x01;
  switch (kind) {
    case EntryKind::Directory: mode = kFolder | 0755; break;
    case EntryKind::Symlink: return kLink | 0777;
    default: mode = kRegular | 0644; break;
  }
  if (attributes & kReadOnly) mode &= ~static_cast<uint32_t>(0222);
  return mode;
}

}  // namespace unrar
