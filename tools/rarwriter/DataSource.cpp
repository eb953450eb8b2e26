/*
 * Serves one data area from memory, from a count of zeros or from a file, so callers can checksum,
 * copy or read it without knowing which. The reading methods switch on the kind: memory and zeros
 * are answered directly, while a file goes through ReadFile, which feeds chunks to a callback. The
 * file is opened afresh for each pass, so what carries over is the path, the size measured at
 * creation and the last error.
 */
#include "DataSource.h"

#include <cerrno>
#include <cstring>

#include "FileIo.h"

#include "OutputFile.h"

namespace rarwriter {

namespace {
constexpr size_t kChunk = 1 << 20;

class Fd {
 public:
  explicit Fd(const std::string& path) : m_fd(fileio::OpenForReading(path)) {}
  ~Fd() {
    if (m_fd >= 0) fileio::Close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};
}  // namespace

DataSource DataSource::Bytes(std::string_view bytes) {
  DataSource s;
  // Only a view is kept, so the caller's buffer must outlive this source.
  s.m_bytes = bytes;
  s.m_size = bytes.size();
  return s;
}

DataSource DataSource::Zeros(uint64_t size) {
  DataSource s;
  s.m_kind = Kind::Zeros;
  s.m_size = size;
  return s;
}

DataSource DataSource::File(const std::string& path) {
  DataSource s;
  s.m_kind = Kind::File;
  s.m_path = path;
  uint64_t size = 0;
  errno = 0;  // stays 0 for a name that is there but no regular file
  // The size measured here bounds later whole-file passes. On failure it stays 0 and the error is
  // set, so check Ok() before trusting Size().
  if (!fileio::IsRegularFile(path, size))
    s.m_error = "cannot read " + path + ": " + (errno != 0 ? std::strerror(errno) : "not a regular file");
  else
    s.m_size = size;
  return s;
}

template <class Sink>
bool DataSource::ReadFile(uint64_t offset, uint64_t length, Sink sink) {
  Fd fd(m_path);
  if (fd.Get() < 0) {
    m_error = "cannot open " + m_path + ": " + std::strerror(errno);
    return false;
  }
  std::string buffer(kChunk, '\0');
  while (length > 0) {
    // The last chunk is cut to what remains: 2.5 MiB is asked for as 1 MiB, 1 MiB and 0.5 MiB. A
    // short read just means another round from the advanced offset.
    const size_t want = length < kChunk ? static_cast<size_t>(length) : kChunk;
    const long long n = fileio::ReadAt(fd.Get(), buffer.data(), want, offset);
    // An interrupted read moved nothing, so the same range is asked for again.
    if (n < 0 && errno == EINTR) continue;
    // Zero means end of file with bytes still owed: the file is now shorter than the range asked
    // for.
    if (n <= 0) {
      m_error = "cannot read " + m_path + (n < 0 ? std::string(": ") + std::strerror(errno) : ": it shrank");
      return false;
    }
    // A sink that returns false ends the pass, and must set m_error itself if there is something
    // to report.
    if (!sink(std::string_view(buffer.data(), static_cast<size_t>(n)))) return false;
    offset += static_cast<uint64_t>(n);
    length -= static_cast<uint64_t>(n);
  }
  return true;
}

bool DataSource::Crc(uint64_t offset, uint64_t length, uint32_t& crc) {
  switch (m_kind) {
    case Kind::Bytes: crc = Crc32(m_bytes.substr(offset, length)); return true;
    case Kind::Zeros: crc = Crc32OfZeros(length); return true;
    case Kind::File: break;
  }
  crc = 0;
  return ReadFile(offset, length, [&](std::string_view chunk) {
    // The previous result seeds the next call, so the chunks add up to one CRC over the whole
    // range.
    crc = Crc32(chunk, crc);
    return true;
  });
}

bool DataSource::Blake2(uint64_t offset, uint64_t length, Blake2Digest& digest) {
  Blake2sp hash;
  bool ok = true;
  switch (m_kind) {
    case Kind::Bytes: hash.Update(m_bytes.substr(offset, length)); break;
    case Kind::Zeros: hash.UpdateZeros(length); break;
    case Kind::File:
      ok = ReadFile(offset, length, [&](std::string_view chunk) {
        hash.Update(chunk);
        return true;
      });
  }
  // The digest is filled in even after a failed read, then covering only the chunks that arrived;
  // the return value tells.
  digest = hash.Final();
  return ok;
}

bool DataSource::ForEachChunk(const std::function<void(std::string_view)>& consume) {
  switch (m_kind) {
    case Kind::Bytes: consume(m_bytes); return true;
    case Kind::Zeros: {
      const std::string zeros(kChunk, '\0');
      for (uint64_t left = m_size; left > 0;) {
        const size_t n = left < kChunk ? static_cast<size_t>(left) : kChunk;
        consume(std::string_view(zeros.data(), n));
        left -= n;
      }
      return true;
    }
    case Kind::File: break;
  }
  return ReadFile(0, m_size, [&](std::string_view chunk) {
    consume(chunk);
    return true;
  });
}

bool DataSource::CopyTo(OutputFile& out, uint64_t offset, uint64_t length) {
  auto failed = [&] {
    m_error = out.Error();
    return false;
  };
  switch (m_kind) {
    case Kind::Bytes: return out.Write(m_bytes.substr(offset, length)) || failed();
    // Zeros are skipped rather than written, which leaves the hole in the archive.
    case Kind::Zeros: return out.Skip(length) || failed();
    case Kind::File: break;
  }
  return ReadFile(offset, length, [&](std::string_view chunk) { return out.Write(chunk) || failed(); });
}

bool DataSource::Read(uint64_t offset, uint64_t length, std::string& out) {
  out.clear();
  switch (m_kind) {
    case Kind::Bytes:
      out.assign(m_bytes.substr(offset, length));
      return true;
    case Kind::Zeros:
      out.assign(length, '\0');
      return true;
    case Kind::File:
      break;
  }
  // The whole range ends up in memory, unlike in the chunked passes.
  out.reserve(length);
  return ReadFile(offset, length, [&](std::string_view chunk) {
    out.append(chunk);
    return true;
  });
}

}  // namespace rarwriter
