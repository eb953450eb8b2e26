// The modification time an entry records, put on what was extracted for it.
// The access time becomes "now". A time the file system cannot hold is not
// worth failing an entry for, so errors are ignored.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <optional>

namespace unrar {

inline void SetModificationTime(int fd, std::optional<int64_t> mtime) {
  if (!mtime) return;
  const struct timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(*mtime), 0}};
  ::futimens(fd, times);
}

// For a name in folder, without following a link there.
inline void SetModificationTimeAt(int folder, const char* name, std::optional<int64_t> mtime) {
  if (!mtime) return;
  const struct timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(*mtime), 0}};
  ::utimensat(folder, name, times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace unrar
