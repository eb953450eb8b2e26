#include "FolderHandle.h"

#include <sys/xattr.h>

#include <cerrno>

namespace unrar {

bool FolderHandle::KeepsNewModes() const {
  if (!keepsNewModes_) {
    const bool none = ::fgetxattr(fd_.Get(), "system.posix_acl_default", nullptr, 0) < 0 &&
                      (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP);
    keepsNewModes_ = none;
  }
  return *keepsNewModes_;
}

}  // namespace unrar
