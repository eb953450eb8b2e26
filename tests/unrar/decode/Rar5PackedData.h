// Test-only: the packed data of every entry of a RAR 5.0 archive (or volume
// set), cut out of the files by walking the headers, so the decoder can be
// tested on real archives without the extract path.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblo::test {

struct Packed5Entry {
  std::string name;
  std::vector<uint8_t> data;  // all parts, in volume order
  uint64_t unpackedSize = 0;
  bool hasCrc = false;
  uint32_t crc32 = 0;         // from the last part
  bool hasBlake = false;
  std::array<uint8_t, 32> blake2sp{};
  unsigned version = 0;       // compression info bits 0-5
  unsigned method = 0;        // 0 stored, 1..5
  uint64_t windowSize = 0;
  bool solid = false;
  bool encrypted = false;
  bool directory = false;
  bool redirected = false;    // link or file copy: no data of its own
};

// Entries in archive order; false when the headers could not be walked
// (damaged or encrypted headers), with what was read so far.
bool ReadPacked5Entries(const std::vector<std::string>& volumes, std::vector<Packed5Entry>* entries);

}  // namespace tamblo::test
