/*
 * Serves reads at a movable position from one 64 KiB window of an open file. Open resets position
 * and window, Seek moves only the position, and Read copies from the window, calling Fill whenever
 * the position lies outside it. A read that stays inside the window costs no system call.
 */
#include "VolumeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "os/FileSystem.h"
#include "os/UniqueFd.h"

namespace unrar {

namespace {
constexpr size_t kBufferSize = 64 * 1024;
}

VolumeFile::~VolumeFile() { Close(); }

bool VolumeFile::Open(const std::string& path) {
  Close();
  UniqueFd fd;
  os::FileFacts facts;
  if (const int err = os::OpenForReading(path, true, fd, &facts)) {
    errno = err;
    return false;
  }
  fd_ = fd.Release();
  path_ = path;
  size_ = facts.size;
  identity_ = {facts.device, facts.inode};
  position_ = 0;
  bufferStart_ = 0;
  bufferLength_ = 0;
  if (buffer_.size() != kBufferSize) buffer_.resize(kBufferSize);
  return true;
}

void VolumeFile::Close() {
  if (fd_ >= 0) os::Close(fd_);
  fd_ = -1;
  bufferLength_ = 0;
}

void VolumeFile::Seek(uint64_t position) { position_ = position; }

bool VolumeFile::Fill() {
  bufferStart_ = position_;
  bufferLength_ = 0;
  // A position at or past the size recorded by Open leaves the window empty, which Read takes as
  // end of file.
  if (position_ >= size_) return true;
  const long got = os::ReadAt(fd_, position_, buffer_.data(), buffer_.size());
  if (got < 0) return false;
  bufferLength_ = static_cast<size_t>(got);
  return true;
}

long VolumeFile::Read(void* destination, size_t count) {
  if (fd_ < 0) return -1;
  auto* out = static_cast<uint8_t*>(destination);
  size_t done = 0;
  while (done < count) {
    if (position_ < bufferStart_ || position_ >= bufferStart_ + bufferLength_) {
      // An error discards the count of bytes already copied, though position_ has moved past them.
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
