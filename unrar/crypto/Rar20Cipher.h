// The RAR 2.0 cipher: 16-byte blocks through 32 Feistel-like rounds under
// a password-shuffled substitution box, with a key that every ciphertext
// block changes. Weak; it is here so that old data can be read (and, by
// the test writer, made).
#pragma once

#include <cstddef>
#include <cstdint>

#include "stream/DataCipher.h"

namespace unrar {

class Rar20Cipher final : public DataCipher {
public:
  static constexpr std::size_t kBlock = 16;
  // Password bytes past this many are not used.
  static constexpr std::size_t kMaxPassword = 127;

  Rar20Cipher(const uint8_t* password, std::size_t size);
  ~Rar20Cipher() override;

  std::size_t BlockSize() const override { return kBlock; }
  void Decrypt(uint8_t* data, std::size_t size) override;
  void Encrypt(uint8_t* data, std::size_t size);

private:
  uint32_t Substitute(uint32_t value) const;
  void Rounds(uint32_t (&words)[4], bool forward) const;
  void EncryptBlock(uint8_t* block);
  void DecryptBlock(uint8_t* block);
  void Rekey(const uint8_t* ciphertext);

  uint8_t box_[256];
  uint32_t keys_[4];
};

}  // namespace unrar
