// A deliberately small, independent reader of the blocks the writer emits,
// written from the format notes, so tests can check fields a full reader
// would hide or refuse (lying sizes, wrong CRCs, flags of unsupported features).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rarwriter_test {

struct Block {
  uint64_t offset = 0;
  unsigned type = 0;        // RAR5 1..5, RAR4 0x73..0x7B
  uint64_t flags = 0;       // header flags
  uint64_t declaredSize = 0;  // RAR5 header size vint / RAR4 HEAD_SIZE
  bool crcOk = false;
  // main header
  uint64_t archiveFlags = 0;
  uint64_t volumeNumber = 0;
  // file / service header
  uint64_t fileFlags = 0;   // RAR5 only
  uint64_t packed = 0;
  uint64_t unpacked = 0;
  uint32_t dataCrc = 0;
  uint64_t attributes = 0;
  uint64_t host = 0;
  uint64_t compression = 0;  // RAR5 compression info / RAR4 METHOD
  std::string name;         // raw name field
  std::string extra;        // RAR5 extra area
  // end of archive
  uint64_t endFlags = 0;
};

// Walk from `start` (just after the signature) while blocks are whole.
std::vector<Block> WalkRar5(const std::string& bytes, size_t start = 8);
std::vector<Block> WalkRar4(const std::string& bytes, size_t start = 7);

std::string ReadFile(const std::string& path, size_t limit = SIZE_MAX);
std::string Hex(const std::string& bytes);
std::string Unhex(const std::string& hex);  // spaces ignored

}  // namespace rarwriter_test
