// What an entry's unpacked bytes must come to, as its header records it:
// the size, and every checksum it stores (an entry may store both, and each
// must hold).
#pragma once

#include <array>
#include <cstdint>

namespace unrar {

struct DataChecks {
  uint64_t size = 0;
  bool sizeKnown = true;  // false: the archiver did not know it, any count is the size
  bool hasCrc32 = false;
  uint32_t crc32 = 0;     // of the whole unpacked data
  bool hasBlake2sp = false;
  std::array<uint8_t, 32> blake2sp{};
};

}  // namespace unrar
