// One archive file opened for reading, with a read buffer large enough that
// walking many small headers costs few system calls.
//
// Seeks inside the buffered window only move a cursor, so skipping the data of
// small entries stays in memory. Does not write, does not map the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace unrar {

// Identifies a file independently of the name it was reached by.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

class VolumeFile {
public:
  VolumeFile() = default;
  ~VolumeFile();
  VolumeFile(const VolumeFile&) = delete;
  VolumeFile& operator=(const VolumeFile&) = delete;

  // False when the path cannot be opened, with errno set (EINVAL for
  // anything but a regular file: a FIFO, device or folder is refused at
  // once, without waiting on it).
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  uint64_t Size() const { return size_; }
  uint64_t Position() const { return position_; }
  FileIdentity Identity() const { return identity_; }
  const std::string& Path() const { return path_; }

  // Moving past the end is allowed; the next Read then returns 0 bytes.
  void Seek(uint64_t position);

  // Copies up to count bytes; returns how many were available. Returns -1 on an I/O error.
  long Read(void* destination, size_t count);

  // Exactly count bytes or false (end of file or I/O error).
  bool ReadExact(void* destination, size_t count) { return Read(destination, count) == static_cast<long>(count); }

private:
  bool Fill();

  int fd_ = -1;
  std::string path_;
  uint64_t size_ = 0;
  FileIdentity identity_;
  uint64_t position_ = 0;

  std::vector<uint8_t> buffer_;
  uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
  size_t bufferLength_ = 0;
};

}  // namespace unrar
