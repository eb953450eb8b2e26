/*
 * Runs AES-CBC in place through Nettle, with the key schedules and the chain held in State. Start
 * expands the decrypting schedule, while the first Encrypt expands the encrypting one from the
 * kept key. Both directions read and advance the same iv, so a new chain in either needs a Restart
 * first.
 */
#include "crypto/AesCbc.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>

#include <cstring>

#include "crypto/Digests.h"
#include "crypto/SecretBytes.h"

namespace unrar {

struct AesCbc::State {
  // keySize says which member is in use: aes128 for 16, aes256 otherwise.
  union {
    struct aes128_ctx aes128;
    struct aes256_ctx aes256;
  } decrypt{}, encrypt{};
  std::size_t keySize = 0;
  bool haveEncrypt = false;
  uint8_t key[32] = {};
  uint8_t iv[kBlock] = {};
};

AesCbc::AesCbc() : state_(std::make_unique<State>()) {}

AesCbc::~AesCbc() { Wipe(); }

void AesCbc::Start(const uint8_t* key, std::size_t keySize, const uint8_t iv[kBlock]) {
  Wipe();
  State& s = *state_;
  s.keySize = keySize == 16 ? 16 : 32;
  std::memcpy(s.key, key, s.keySize);
  if (s.keySize == 16) aes128_set_decrypt_key(&s.decrypt.aes128, s.key);
  else aes256_set_decrypt_key(&s.decrypt.aes256, s.key);
  std::memcpy(s.iv, iv, kBlock);
}

void AesCbc::Restart(const uint8_t iv[kBlock]) { std::memcpy(state_->iv, iv, kBlock); }

void AesCbc::Decrypt(uint8_t* data, std::size_t size) {
  if (size == 0) return;
  State& s = *state_;
  if (s.keySize == 16) {
    cbc_decrypt(&s.decrypt.aes128, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), kBlock, s.iv, size, data,
                data);
  } else {
    cbc_decrypt(&s.decrypt.aes256, reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), kBlock, s.iv, size, data,
                data);
  }
}

void AesCbc::Encrypt(uint8_t* data, std::size_t size) {
  State& s = *state_;
  if (!s.haveEncrypt) {
    if (s.keySize == 16) aes128_set_encrypt_key(&s.encrypt.aes128, s.key);
    else aes256_set_encrypt_key(&s.encrypt.aes256, s.key);
    s.haveEncrypt = true;
  }
  if (s.keySize == 16) cbc_aes128_encrypt(&s.encrypt.aes128, s.iv, size, data, data);
  else cbc_aes256_encrypt(&s.encrypt.aes256, s.iv, size, data, data);
}

void AesCbc::Wipe() {
  // Clearing all of State also drops haveEncrypt, so the first Encrypt after a new Start expands
  // the new key instead of reusing the old schedule.
  unrar::Wipe(state_.get(), sizeof(State));
}

}  // namespace unrar
