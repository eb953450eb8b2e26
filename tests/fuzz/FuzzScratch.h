// A private folder per fuzzing process, and the input written into it as a
// file: the module opens archives by path.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempDir.h"

namespace fuzz {

class Scratch {
public:
  Scratch() : m_root(m_dir.Path()) {}

  const std::filesystem::path& Root() const { return m_root; }

  // Writes the input as ROOT/name and returns its path.
  std::string WriteInput(const char* name, const uint8_t* data, size_t size) const {
    const std::string path = (m_root / name).string();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < size) {
      const ssize_t n = write(fd, data + done, size - done);
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
    close(fd);
    return path;
  }

private:
  test_support::TempDir m_dir;
  std::filesystem::path m_root;
};

}  // namespace fuzz
