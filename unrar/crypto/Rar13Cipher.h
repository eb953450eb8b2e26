// The RAR 1.3 cipher: three 8-bit keys from the password, stepped once per
// byte and added to it. Weak; it is here so that old data can be read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stream/DataCipher.h"

namespace unrar {

class Rar13Cipher final : public DataCipher {
public:
  Rar13Cipher(const uint8_t* password, std::size_t size);
  ~Rar13Cipher() override;

  std::size_t BlockSize() const override { return 1; }
  void Decrypt(uint8_t* data, std::size_t size) override;
  void Encrypt(uint8_t* data, std::size_t size);

private:
  uint8_t keys_[3] = {};
};

}  // namespace unrar
