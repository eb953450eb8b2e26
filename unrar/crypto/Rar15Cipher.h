// The RAR 1.5 cipher: four 16-bit keys from the password's CRC, stepped
// through the CRC table once per byte; the byte is xored with the result.
// Weak; it is here so that old data can be read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stream/DataCipher.h"

namespace unrar {

class Rar15Cipher final : public DataCipher {
public:
  Rar15Cipher(const uint8_t* password, std::size_t size);
  ~Rar15Cipher() override;

  std::size_t BlockSize() const override { return 1; }
  // Xor: encrypting is the same.
  void Decrypt(uint8_t* data, std::size_t size) override;

private:
  uint16_t keys_[4] = {};
};

}  // namespace unrar
