/*
 * An empty optional means not asked yet, so a false answer is cached too.
 */
#include "FolderHandle.h"

#include "os/FileSystem.h"

namespace unrar {

bool FolderHandle::KeepsNewModes() const {
  if (!keepsNewModes_) keepsNewModes_ = os::FolderKeepsNewModes(fd_.Get());
  return *keepsNewModes_;
}

}  // namespace unrar
