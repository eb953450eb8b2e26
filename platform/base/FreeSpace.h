// What a folder's file system says about room for new files (UTF-8 path on
// both systems).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FolderSpace {
  bool readOnly = false;
  uint64_t bytesFree = 0;  // for this user, quotas and reserves taken off
};

// Nothing when the file system cannot be asked (the folder is missing, or
// the system will not tell).
std::optional<FolderSpace> FreeSpace(const std::string& folder);

}  // namespace platform
