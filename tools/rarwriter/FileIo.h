// The few file calls the writer makes, on POSIX or on Windows (the C
// runtime's descriptors there; the writer runs single-threaded, so a seek
// and a read or write stand in for the positional calls).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace rarwriter::fileio {

#ifdef _WIN32
inline int OpenForWriting(const std::string& path) {
  // Binary mode stops the C runtime from turning each 0x0A byte into 0x0D 0x0A, which would
  // corrupt archive data and shift offsets.
  return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
inline int OpenForReading(const std::string& path) { return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }
inline long long WriteAt(int fd, const void* data, std::size_t size, uint64_t offset) {
  // The seek moves the descriptor's shared position, so two threads must not use one descriptor at
  // once.
  if (::_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
  return ::_write(fd, data, static_cast<unsigned>(size));
}
inline long long ReadAt(int fd, void* data, std::size_t size, uint64_t offset) {
  if (::_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
  return ::_read(fd, data, static_cast<unsigned>(size));
}
// SetEndOfFile, not _chsize_s: that one writes every zero of a hole out.
inline bool Resize(int fd, uint64_t length) {
  // The handle still belongs to the descriptor, so it must not be closed here.
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  // SetEndOfFile cuts or extends at the current position, hence the move first. The position stays
  // at the new end, which is harmless because ReadAt and WriteAt seek before each transfer.
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}
inline int Close(int fd) { return ::_close(fd); }
inline bool IsRegularFile(const std::string& path, uint64_t& size) {
  struct _stat64 st {};
  // On failure the caller's size is left untouched.
  if (::_stat64(path.c_str(), &st) != 0 || !(st.st_mode & _S_IFREG)) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}
// gmtime_s takes the result first and the time second, the reverse of gmtime_r.
inline void UtcTime(std::time_t t, std::tm& out) { ::gmtime_s(&out, &t); }
inline bool TruncatePath(const std::string& path, uint64_t length) {
  // Neither _O_CREAT nor _O_TRUNC is given: a missing file is an error, and the bytes before the
  // new length survive.
  const int fd = ::_open(path.c_str(), _O_WRONLY | _O_BINARY);
  if (fd < 0) return false;
  const bool ok = Resize(fd, length);
  // Close comes first in the condition so that it runs even when the resize failed.
  return Close(fd) == 0 && ok;
}
#else
inline int OpenForWriting(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); }
inline int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }
// Like the Windows version, this may write fewer bytes than asked, so the caller must compare the
// result with size.
inline long long WriteAt(int fd, const void* data, std::size_t size, uint64_t offset) {
  return ::pwrite(fd, data, size, static_cast<off_t>(offset));
}
// Returns 0 at end of file and -1 with errno set on error, which ReadFile in DataSource.cpp tells
// apart.
inline long long ReadAt(int fd, void* data, std::size_t size, uint64_t offset) {
  return ::pread(fd, data, size, static_cast<off_t>(offset));
}
// Growing a file this way adds bytes that read as zeros without writing them.
inline bool Resize(int fd, uint64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0; }
inline int Close(int fd) { return ::close(fd); }
inline bool IsRegularFile(const std::string& path, uint64_t& size) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file passes and gives the target's size.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}
inline void UtcTime(std::time_t t, std::tm& out) { ::gmtime_r(&t, &out); }
inline bool TruncatePath(const std::string& path, uint64_t length) {
  return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}
#endif

}  // namespace rarwriter::fileio
