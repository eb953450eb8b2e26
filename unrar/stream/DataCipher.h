// What decrypts an entry's packed data, in place and in order: AES-CBC, or
// one of the ciphers of RAR 1.3 to 2.0. The data goes through in pieces of
// whole blocks; the state carries from piece to piece.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unrar {

class DataCipher {
public:
  virtual ~DataCipher() = default;

  // 16 for the block ciphers, 1 for the byte-wise ones.
  virtual std::size_t BlockSize() const = 0;
  // size is a multiple of BlockSize().
  virtual void Decrypt(uint8_t* data, std::size_t size) = 0;
};

}  // namespace unrar
