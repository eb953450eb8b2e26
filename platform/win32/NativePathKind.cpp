#include <windows.h>

#include <vector>

#include "NativeText.h"
#include "PathKind.h"

namespace platform {

namespace {

// A name Windows keeps for a device (AUX, COM1, "con .txt", ...) answers
// attribute queries in every folder with nothing on disk; the system's own
// path rules turn it into "\\.\NAME". Nothing is opened, so no device is touched.
bool NamesADevice(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::vector<wchar_t> full(needed);
  if (GetFullPathNameW(path.c_str(), needed, full.data(), nullptr) == 0) return false;
  return std::wstring(full.data()).rfind(L"\\\\.\\", 0) == 0 && path.rfind(L"\\\\.\\", 0) != 0;
}

}  // namespace

// A reparse point (a link or junction) is reported as what it is marked to
// be, not followed: GetFileAttributes reads the link itself.
PathKind KindOfPath(const std::string& path) {
  if (path.empty()) return PathKind::Nothing;
  const std::wstring wide = win32::Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || NamesADevice(wide)) return PathKind::Nothing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::Other;
}

}  // namespace platform
