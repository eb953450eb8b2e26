// One archive file being written: a buffered file descriptor that can leave
// holes (sparse data of huge entries), patch bytes already written, and keep
// the CRC32 of everything so far (RAR4 volumes end with it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rarwriter {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Open(const std::string& path, std::string& error);
  bool Write(std::string_view bytes);
  // Moves forward without writing: the file system keeps a hole of zeros.
  bool Skip(uint64_t length);
  // Overwrites bytes at an earlier offset (does not update the running CRC).
  bool Patch(uint64_t offset, std::string_view bytes);
  // Flushes, fixes the length (materialises a trailing hole), closes.
  bool Close(std::string& error);
  // Cuts the closed file at the given length (damaged-archive knob).
  static bool Truncate(const std::string& path, uint64_t length, std::string& error);

  bool IsOpen() const { return m_fd >= 0; }
  uint64_t Position() const { return m_position; }
  uint32_t Crc() const { return m_crc; }
  const std::string& Path() const { return m_path; }
  const std::string& Error() const { return m_error; }

 private:
  bool Flush();
  bool WriteOut(std::string_view bytes);  // at m_flushed, bypassing the buffer
  bool Fail(const char* what);

  int m_fd = -1;
  std::string m_path;
  std::string m_buffer;
  uint64_t m_position = 0;  // logical end of the file
  uint64_t m_flushed = 0;   // file offset where m_buffer starts
  uint32_t m_crc = 0;
  std::string m_error;
};

}  // namespace rarwriter
