// The characters that end a folder in a path on this system: '/' here;
// on Windows '\' as well, which is what its file dialogs and shell give.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

#ifdef _WIN32
inline constexpr char kPathSeparators[] = "\\/";
#else
inline constexpr char kPathSeparators[] = "/";
#endif

// Where the file's own name starts in a path (0 when no folder is named).
inline std::size_t FileNameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of(kPathSeparators);
  return separator == std::string::npos ? 0 : separator + 1;
}

inline std::string FileNameOf(const std::string& path) { return path.substr(FileNameStart(path)); }

// The folder part of a path with its last separator ("" when no folder is named).
inline std::string FolderOf(const std::string& path) { return path.substr(0, FileNameStart(path)); }

}  // namespace platform
