// The packed bytes of one entry, in archive order, across all of its volume
// parts, already decrypted where the entry is encrypted. A decoder pulls from
// it and knows nothing of volumes, files or keys.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unrar {

class PackedSource {
public:
  virtual ~PackedSource() = default;

  // Copies up to `capacity` bytes into `destination`. Returns the count
  // given (at least 1 while data remains), 0 at the end of the entry's packed
  // data, or a negated RAR_* result (read error, missing volume...).
  virtual long Read(uint8_t* destination, std::size_t capacity) = 0;
};

}  // namespace unrar
