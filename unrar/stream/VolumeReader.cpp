#include "VolumeReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "archive/RarLibrary.h"

namespace unrar {

int VolumeReader::Descriptor(uint32_t volume, int& result) {
  result = RAR_SUCCESS;
  if (fd_.Valid() && openVolume_ == volume) return fd_.Get();
  fd_.Reset();
  if (volume >= volumes_.size()) {
    result = RAR_MISSING_VOLUME;
    return -1;
  }
  fd_.Reset(::open(volumes_[volume].c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd_.Valid()) {
    result = errno == ENOENT ? RAR_MISSING_VOLUME : RAR_OPEN_ERROR;
    return -1;
  }
  ::posix_fadvise(fd_.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  openVolume_ = volume;
  return fd_.Get();
}

long VolumeReader::ReadAt(uint32_t volume, uint64_t offset, uint8_t* destination, std::size_t count) {
  int result = RAR_SUCCESS;
  const int fd = Descriptor(volume, result);
  if (fd < 0) return -result;
  for (;;) {
    const ssize_t got = ::pread(fd, destination, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -RAR_READ_ERROR;
  }
}

}  // namespace unrar
