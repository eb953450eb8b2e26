// A private folder per fuzzing process, and the input written into it as a
// file: the module opens archives by path.
#pragma once

#include <cstdint>
#include <cstdio>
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
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    if (std::fclose(file) != 0) std::abort();
    return path;
  }

private:
  test_support::TempDir m_dir;
  std::filesystem::path m_root;
};

}  // namespace fuzz
