// AES-CBC decryption in place, AES-128 (RAR 3.x/4.x) or AES-256 (RAR 5.0).
// nettle does the rounds (with the processor's AES instructions where it
// has them); the schedule and the chaining value are wiped on destruction.
#pragma once

#include <nettle/aes.h>

#include <cstddef>
#include <cstdint>

namespace unrar {

class AesCbc {
public:
  static constexpr std::size_t kBlock = 16;

  AesCbc() = default;
  AesCbc(const AesCbc&) = delete;
  AesCbc& operator=(const AesCbc&) = delete;
  ~AesCbc() { Wipe(); }

  // keySize 16 or 32.
  void Start(const uint8_t* key, std::size_t keySize, const uint8_t iv[kBlock]);
  // A new chain with the same key.
  void Restart(const uint8_t iv[kBlock]);

  // size must be a multiple of kBlock; the chain goes on across calls.
  void Decrypt(uint8_t* data, std::size_t size);
  void Encrypt(uint8_t* data, std::size_t size);  // for the writer and tests

  void Wipe();

private:
  union {
    struct aes128_ctx aes128;
    struct aes256_ctx aes256;
  } decrypt_{}, encrypt_{};
  std::size_t keySize_ = 0;
  bool haveEncrypt_ = false;
  uint8_t key_[32] = {};
  uint8_t iv_[kBlock] = {};
};

}  // namespace unrar
