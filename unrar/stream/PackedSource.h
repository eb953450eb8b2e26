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

  // Copies up to `capacity` bytes into `destination` and sets `got` to how
  // many (at least 1 while data remains, 0 at the end of the entry's packed
  // data). RAR_SUCCESS, or the RAR_* result that ends reading (a read
  // error, a missing volume...) with `got` 0: the one convention of the
  // decoders' seams, as UnpackSink::Put has it.
  virtual int Read(uint8_t* destination, std::size_t capacity, std::size_t& got) = 0;
};

}  // namespace unrar
