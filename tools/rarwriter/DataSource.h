// The bytes behind one data area: bytes in memory, a run of zeros (left as a
// hole in the archive), or a file on disk read in chunks (two passes: the
// checksums go into the header before the data is copied).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Checksum.h"

namespace rarwriter {

class OutputFile;

class DataSource {
 public:
  static DataSource Bytes(std::string_view bytes);
  static DataSource Zeros(uint64_t size);
  // Fails (with Error()) when the file cannot be opened or measured.
  static DataSource File(const std::string& path);

  uint64_t Size() const { return m_size; }
  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

  bool Crc(uint64_t offset, uint64_t length, uint32_t& crc);
  bool Blake2(uint64_t offset, uint64_t length, Blake2Digest& digest);
  bool CopyTo(OutputFile& out, uint64_t offset, uint64_t length);
  // The bytes themselves, for what must see all of them (encryption).
  bool Read(uint64_t offset, uint64_t length, std::string& out);
  // Hands every byte to `consume`, in pieces, in order.
  bool ForEachChunk(const std::function<void(std::string_view)>& consume);

 private:
  enum class Kind { Bytes, Zeros, File };
  // Calls sink(chunk) over [offset, offset + length) of a file source.
  template <class Sink>
  bool ReadFile(uint64_t offset, uint64_t length, Sink sink);

  Kind m_kind = Kind::Bytes;
  std::string_view m_bytes;
  std::string m_path;
  uint64_t m_size = 0;
  std::string m_error;
};

}  // namespace rarwriter
