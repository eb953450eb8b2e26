#include "FreeSpace.h"

#include <sys/statvfs.h>

namespace platform {

std::optional<FolderSpace> FreeSpace(const std::string& folder) {
  struct statvfs facts {};
  if (::statvfs(folder.c_str(), &facts) != 0) return std::nullopt;
  FolderSpace space;
  space.readOnly = (facts.f_flag & ST_RDONLY) != 0;
  // Blocks are counted in f_frsize units; widening first keeps the product 64-bit: 1000 blocks of
  // 4096 bytes give 4096000.
  space.bytesFree = static_cast<uint64_t>(facts.f_bavail) * facts.f_frsize;
  return space;
}

}  // namespace platform
