#include <windows.h>

#include "FreeSpace.h"
#include "NativeText.h"

namespace platform {

// The volume the folder lies on says whether it is read-only; the room left
// is asked of the folder itself (quotas apply per folder on NTFS mounts).
std::optional<FolderSpace> FreeSpace(const std::string& folder) {
  const std::wstring wide = win32::Widen(folder);
  wchar_t volume[MAX_PATH] = {};
  ULARGE_INTEGER available{};
  DWORD flags = 0;
  if (!GetVolumePathNameW(wide.c_str(), volume, MAX_PATH) ||
      !GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) ||
      !GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr))
    return std::nullopt;
  FolderSpace space;
  space.readOnly = (flags & FILE_READ_ONLY_VOLUME) != 0;
  space.bytesFree = available.QuadPart;
  return space;
}

}  // namespace platform
