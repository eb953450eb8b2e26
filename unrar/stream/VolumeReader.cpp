/*
 * Serves reads by volume index from one open descriptor and one read-ahead window. ReadAt first
 * has Descriptor switch volumes if needed, then sends large requests straight to the file and
 * copies small ones out of the window, refilling it on a miss.
 */
#include "VolumeReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "RarLibrary.h"
#include "os/FileSystem.h"

namespace unrar {

namespace {
constexpr std::size_t kAhead = 256 * 1024;
constexpr std::size_t kSmallRead = 64 * 1024;  // below this, reads go through the window
}  // namespace

int VolumeReader::Descriptor(uint32_t volume, int& result) {
  result = RAR_SUCCESS;
  // The index starts at 0, so only a valid descriptor shows that volume 0 is really open.
  if (fd_.Valid() && openVolume_ == volume) return fd_.Get();
  fd_.Reset();
  // The window holds the previous volume's bytes, and its offsets would match in the new one as
  // well.
  aheadLength_ = 0;
  if (volume >= volumes_.size()) {
    result = RAR_MISSING_VOLUME;
    return -1;
  }
  if (const int err = os::OpenForReading(volumes_[volume], false, fd_, nullptr)) {
    result = err == ENOENT ? RAR_MISSING_VOLUME : RAR_OPEN_ERROR;
    return -1;
  }
  os::AdviseSequential(fd_.Get());
  openVolume_ = volume;
  return fd_.Get();
}

long VolumeReader::ReadDirect(int fd, uint64_t offset, uint8_t* destination, std::size_t count) {
  const long got = os::ReadAt(fd, offset, destination, count);
  return got >= 0 ? got : -RAR_READ_ERROR;
}

long VolumeReader::ReadAt(uint32_t volume, uint64_t offset, uint8_t* destination, std::size_t count) {
  int result = RAR_SUCCESS;
  const int fd = Descriptor(volume, result);
  if (fd < 0) return -result;
  if (count >= kSmallRead) return ReadDirect(fd, offset, destination, count);
  if (offset < aheadOffset_ || offset >= aheadOffset_ + aheadLength_) {
    if (ahead_.size() != kAhead) ahead_.resize(kAhead);
    // Emptied first, so a failed read leaves no stale range behind.
    aheadLength_ = 0;
    const long got = ReadDirect(fd, offset, ahead_.data(), ahead_.size());
    if (got < 0) return got;
    aheadOffset_ = offset;
    aheadLength_ = static_cast<std::size_t>(got);
  }
  const std::size_t from = static_cast<std::size_t>(offset - aheadOffset_);
  // May be less than asked: 100 bytes wanted with 40 left in the window gives 40.
  const std::size_t take = std::min(count, aheadLength_ - from);
  std::memcpy(destination, ahead_.data() + from, take);
  return static_cast<long>(take);
}

}  // namespace unrar
