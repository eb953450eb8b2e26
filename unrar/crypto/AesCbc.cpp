/*
 * Runs AES-CBC in place through nettle, picking the 128-bit or 256-bit routines by the stored key
 * size. Start must come first, since Decrypt and Encrypt rely on the key and chaining value it
 * stores. Both advance the same iv_, so changing direction within a chain needs a Restart.
 */
#include "AesCbc.h"

#include <nettle/cbc.h>
#include <string.h>

#include <cstring>

namespace unrar {

void AesCbc::Start(const uint8_t* key, std::size_t keySize, const uint8_t iv[kBlock]) {
  Wipe();
  // Any size but 16 counts as 32, so key must then have 32 readable bytes.
  keySize_ = keySize == 16 ? 16 : 32;
  std::memcpy(key_, key, keySize_);
  if (keySize_ == 16) aes128_set_decrypt_key(&decrypt_.aes128, key_);
  else aes256_set_decrypt_key(&decrypt_.aes256, key_);
  std::memcpy(iv_, iv, kBlock);
}

void AesCbc::Restart(const uint8_t iv[kBlock]) { std::memcpy(iv_, iv, kBlock); }

void AesCbc::Decrypt(uint8_t* data, std::size_t size) {
  if (size == 0) return;
  if (keySize_ == 16) {
    cbc_decrypt(&decrypt_.aes128, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), kBlock, iv_, size, data,
                data);
  } else {
    cbc_decrypt(&decrypt_.aes256, reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), kBlock, iv_, size, data,
                data);
  }
}

void AesCbc::Encrypt(uint8_t* data, std::size_t size) {
  // The encryption schedule is built on first use from the kept key; Wipe clears the flag, so a
  // new key gets a new schedule.
  if (!haveEncrypt_) {
    if (keySize_ == 16) aes128_set_encrypt_key(&encrypt_.aes128, key_);
    else aes256_set_encrypt_key(&encrypt_.aes256, key_);
    haveEncrypt_ = true;
  }
  if (keySize_ == 16) cbc_aes128_encrypt(&encrypt_.aes128, iv_, size, data, data);
  else cbc_aes256_encrypt(&encrypt_.aes256, iv_, size, data, data);
}

void AesCbc::Wipe() {
  explicit_bzero(&decrypt_, sizeof decrypt_);
  explicit_bzero(&encrypt_, sizeof encrypt_);
  explicit_bzero(key_, sizeof key_);
  explicit_bzero(iv_, sizeof iv_);
  haveEncrypt_ = false;
}

}  // namespace unrar
