// An open folder below the destination, with what is known about how new
// files in it get their permission bits.
#pragma once

#include <optional>
#include <utility>

#include "os/UniqueFd.h"

namespace unrar {

class FolderHandle {
public:
  explicit FolderHandle(UniqueFd fd) : fd_(std::move(fd)) {}
  int Get() const { return fd_.Get(); }
  bool Valid() const { return fd_.Valid(); }
  const UniqueFd& Fd() const { return fd_; }
  // True when files created here get the mode asked for less the umask:
  // the folder has no default ACL (which would replace the umask). Asked
  // once per folder.
  bool KeepsNewModes() const;

private:
  UniqueFd fd_;
  mutable std::optional<bool> keepsNewModes_;
};

}  // namespace unrar
