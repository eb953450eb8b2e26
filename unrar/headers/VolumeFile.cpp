#include "VolumeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace unrar {

namespace {
constexpr size_t kBufferSize = 64 * 1024;
}

VolumeFile::~VolumeFile() { Close(); }

bool VolumeFile::Open(const std::string& path) {
  Close();
  // Opening a FIFO would wait for a writer, and a terminal could become the
  // controlling one: open without either, then keep only a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  path_ = path;
  size_ = static_cast<uint64_t>(st.st_size);
  identity_ = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  position_ = 0;
  bufferStart_ = 0;
  bufferLength_ = 0;
  if (buffer_.size() != kBufferSize) buffer_.resize(kBufferSize);
  return true;
}

void VolumeFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  bufferLength_ = 0;
}

void VolumeFile::Seek(uint64_t position) { position_ = position; }

bool VolumeFile::Fill() {
  bufferStart_ = position_;
  bufferLength_ = 0;
  if (position_ >= size_) return true;
  for (;;) {
    ssize_t got = ::pread(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(position_));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    bufferLength_ = static_cast<size_t>(got);
    return true;
  }
}

long VolumeFile::Read(void* destination, size_t count) {
  if (fd_ < 0) return -1;
  auto* out = static_cast<uint8_t*>(destination);
  size_t done = 0;
  while (done < count) {
    if (position_ < bufferStart_ || position_ >= bufferStart_ + bufferLength_) {
      if (!Fill()) return -1;
      if (bufferLength_ == 0) break;
    }
    size_t offset = static_cast<size_t>(position_ - bufferStart_);
    size_t chunk = std::min(count - done, bufferLength_ - offset);
    std::memcpy(out + done, buffer_.data() + offset, chunk);
    done += chunk;
    position_ += chunk;
  }
  return static_cast<long>(done);
}

}  // namespace unrar
