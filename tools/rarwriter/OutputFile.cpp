/*
 * Collects writes in a 1 MiB buffer and puts them into the file at explicit offsets. While nothing
 * has failed, m_position equals m_flushed plus the buffered bytes. Skip and Patch flush first to
 * keep that true, and the text of a failure stays in m_error until Close hands it out.
 */
#include "OutputFile.h"

#include <cerrno>
#include <cstring>

#include "FileIo.h"

#include "Checksum.h"

namespace rarwriter {

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

// An error found here is lost, so a caller that needs the result calls Close itself.
OutputFile::~OutputFile() {
  std::string ignored;
  Close(ignored);
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  m_fd = fileio::OpenForWriting(path);
  if (m_fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  m_path = path;
  m_buffer.clear();
  m_buffer.reserve(kBufferSize);
  m_position = m_flushed = 0;
  m_crc = 0;
  m_error.clear();
  return true;
}

bool OutputFile::Fail(const char* what) {
  m_error = std::string(what) + " " + m_path + ": " + std::strerror(errno);
  return false;
}

bool OutputFile::WriteOut(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A short write goes on from where it stopped, and an interrupted one is repeated.
    const long long n = fileio::WriteAt(m_fd, bytes.data() + done, bytes.size() - done, m_flushed + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("cannot write");
    }
    done += static_cast<size_t>(n);
  }
  m_flushed += bytes.size();
  return true;
}

bool OutputFile::Flush() {
  const bool ok = WriteOut(m_buffer);
  m_buffer.clear();
  return ok;
}

bool OutputFile::Write(std::string_view bytes) {
  m_crc = Crc32(bytes, m_crc);
  m_position += bytes.size();
  // With 1048000 bytes waiting, another 1000 would pass 1048576, so the old ones go out first and
  // the new ones start the next buffer.
  if (m_buffer.size() + bytes.size() > kBufferSize) {
    if (!Flush()) return false;
    if (bytes.size() >= kBufferSize) return WriteOut(bytes);  // large data: no copy
  }
  m_buffer.append(bytes);
  return true;
}

bool OutputFile::Skip(uint64_t length) {
  if (length == 0) return true;
  if (!Flush()) return false;
  // The hole counts in the CRC as the zeros a reader will see.
  m_crc = Crc32Combine(m_crc, Crc32OfZeros(length), length);
  m_position += length;
  m_flushed = m_position;
  return true;
}

bool OutputFile::Patch(uint64_t offset, std::string_view bytes) {
  // Without this flush, the bytes to patch could still be in the buffer and later overwrite the
  // patch.
  if (!Flush()) return false;
  const long long n = fileio::WriteAt(m_fd, bytes.data(), bytes.size(), offset);
  if (n != static_cast<long long>(bytes.size())) return Fail("cannot patch");
  return true;
}

bool OutputFile::Close(std::string& error) {
  if (m_fd < 0) return true;
  bool ok = Flush();
  // A hole at the end has had no byte written after it, so only this gives the file its full
  // length.
  if (ok && !fileio::Resize(m_fd, m_position)) ok = Fail("cannot size");
  // The descriptor is closed even after a failure, and the first error is the one kept.
  if (fileio::Close(m_fd) != 0 && ok) ok = Fail("cannot close");
  m_fd = -1;
  if (!ok) error = m_error;
  return ok;
}

bool OutputFile::Truncate(const std::string& path, uint64_t length, std::string& error) {
  if (!fileio::TruncatePath(path, length)) {
    error = "cannot truncate " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace rarwriter
