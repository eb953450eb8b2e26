// AES-CBC decryption in place, AES-128 (RAR 3.x/4.x) or AES-256 (RAR 5.0).
// The platform's crypto library does the rounds (with the processor's AES
// instructions where it has them); its schedules and the chaining value
// are wiped on destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "stream/DataCipher.h"

namespace unrar {

class AesCbc final : public DataCipher {
public:
  static constexpr std::size_t kBlock = 16;

  AesCbc();
  AesCbc(const AesCbc&) = delete;
  AesCbc& operator=(const AesCbc&) = delete;
  ~AesCbc() override;

  // keySize 16 or 32.
  void Start(const uint8_t* key, std::size_t keySize, const uint8_t iv[kBlock]);
  // A new chain with the same key.
  void Restart(const uint8_t iv[kBlock]);

  // size must be a multiple of kBlock; the chain goes on across calls.
  std::size_t BlockSize() const override { return kBlock; }
  void Decrypt(uint8_t* data, std::size_t size) override;
  void Encrypt(uint8_t* data, std::size_t size);  // for the writer and tests

  void Wipe();

  struct State;  // the library's key schedules and the chain

private:
  std::unique_ptr<State> state_;
};

}  // namespace unrar
