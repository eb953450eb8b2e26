// Reads writer-made archives back through libarchive (what bsdtar runs on),
// volume sets included: libarchive does not find volumes itself, so all the
// files of a set are handed over in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rarwriter_test {

struct ReadEntry {
  std::string name;  // UTF-8
  int64_t size = 0;
  unsigned mode = 0;  // st_mode as libarchive reports it
  std::string data;   // read only when asked, not for directories
  std::string symlink;
  std::string hardlink;
};

struct ReadResult {
  std::vector<ReadEntry> entries;
  std::string error;  // empty when every header and data block was read
};

ReadResult ReadWithLibarchive(const std::vector<std::string>& paths, bool readData = true);

}  // namespace rarwriter_test
