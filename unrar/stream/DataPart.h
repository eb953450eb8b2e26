// Where the packed bytes of an entry lie in its volumes, as its headers say.
#pragma once

#include <cstdint>

namespace unrar {

// Where one piece of an entry's packed data lies. An entry split across
// volumes has one part per volume, in order.
struct DataPart {
  uint32_t volume = 0;  // index into the walker's list of volumes visited
  uint64_t offset = 0;  // in that volume
  uint64_t size = 0;
  uint32_t crc32 = 0;   // RAR5 split entries: CRC32 of this part's packed bytes (0 when not stored)
  bool hasCrc = false;
};

}  // namespace unrar
