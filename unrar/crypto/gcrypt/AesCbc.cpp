/*
 * Runs AES-CBC in place through libgcrypt, with 128-bit or 256-bit keys. Start keys a decrypting
 * handle at once and keeps the key and IV, from which the first Encrypt opens a second handle.
 * Restart puts every open handle back to one IV without setting the key again. Wipe closes the
 * handles, then clears the kept key and IV; Start calls it first, so nothing of an earlier key
 * carries over.
 */
#include "crypto/AesCbc.h"

#include <gcrypt.h>

#include <cstdlib>
#include <cstring>

#include "Library.h"
#include "crypto/Digests.h"
#include "crypto/SecretBytes.h"

namespace unrar {

// Both handles keep their own chain: the library carries the IV across calls.
struct AesCbc::State {
  gcry_cipher_hd_t decrypt = nullptr;
  gcry_cipher_hd_t encrypt = nullptr;
  std::size_t keySize = 0;
  uint8_t key[32] = {};
  uint8_t iv[kBlock] = {};  // the chain's start, for the encrypting handle made later
  ~State() { Close(); }
  // Closing a null handle does nothing, and nulling both lets Wipe and then the destructor call
  // this again.
  void Close() {
    gcry_cipher_close(decrypt);  // wipes the schedule
    gcry_cipher_close(encrypt);
    decrypt = encrypt = nullptr;
  }
};

namespace {

gcry_cipher_hd_t OpenCipher(std::size_t keySize, const uint8_t* key, const uint8_t* iv) {
  EnsureGcryptReady();
  gcry_cipher_hd_t handle = nullptr;
  const int algorithm = keySize == 16 ? GCRY_CIPHER_AES128 : GCRY_CIPHER_AES256;
  if (gcry_cipher_open(&handle, algorithm, GCRY_CIPHER_MODE_CBC, 0) != 0 ||
      gcry_cipher_setkey(handle, key, keySize) != 0 || gcry_cipher_setiv(handle, iv, AesCbc::kBlock) != 0) {
    std::abort();  // AES-CBC is always there: a failure here is a broken library
  }
  return handle;
}

}  // namespace

AesCbc::AesCbc() : state_(std::make_unique<State>()) {}

AesCbc::~AesCbc() { Wipe(); }

void AesCbc::Start(const uint8_t* key, std::size_t keySize, const uint8_t iv[kBlock]) {
  Wipe();
  State& s = *state_;
  // Any size but 16 counts as 32, and that many bytes are read from the caller's key.
  s.keySize = keySize == 16 ? 16 : 32;
  std::memcpy(s.key, key, s.keySize);
  std::memcpy(s.iv, iv, kBlock);
  s.decrypt = OpenCipher(s.keySize, s.key, s.iv);
}

void AesCbc::Restart(const uint8_t iv[kBlock]) {
  State& s = *state_;
  std::memcpy(s.iv, iv, kBlock);
  if (s.decrypt) gcry_cipher_setiv(s.decrypt, iv, kBlock);
  if (s.encrypt) gcry_cipher_setiv(s.encrypt, iv, kBlock);
}

void AesCbc::Decrypt(uint8_t* data, std::size_t size) {
  if (size == 0 || !state_->decrypt) return;
  gcry_cipher_decrypt(state_->decrypt, data, size, nullptr, 0);
}

void AesCbc::Encrypt(uint8_t* data, std::size_t size) {
  State& s = *state_;
  // Starts from the last Start or Restart IV, even when Decrypt has already moved its own chain
  // on.
  if (!s.encrypt) s.encrypt = OpenCipher(s.keySize, s.key, s.iv);
  if (size > 0) gcry_cipher_encrypt(s.encrypt, data, size, nullptr, 0);
}

void AesCbc::Wipe() {
  State& s = *state_;
  s.Close();
  s.keySize = 0;
  unrar::Wipe(s.key, sizeof s.key);
  unrar::Wipe(s.iv, sizeof s.iv);
}

}  // namespace unrar
