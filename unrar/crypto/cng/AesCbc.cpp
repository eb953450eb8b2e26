#include "crypto/AesCbc.h"

#include <cstring>

#include "Handles.h"
#include "crypto/SecretBytes.h"

namespace unrar {

// The system carries the CBC chain in the IV buffer it is handed: one chain
// here, whichever way it runs. The encrypting key is made on first use (only
// the writer and tests encrypt), hence the key bytes kept until Wipe.
struct AesCbc::State {
  cng::Key decrypt;
  cng::Key encrypt;
  std::size_t keySize = 0;
  uint8_t key[32] = {};
  uint8_t chain[kBlock] = {};
};

namespace {

cng::Key MakeKey(const uint8_t* key, std::size_t keySize) {
  cng::Key made;
  // With no object buffer of ours the system holds (and on destruction wipes) the schedule.
  cng::Require(BCryptGenerateSymmetricKey(cng::Kept().aesCbc.Get(), made.Receive(), nullptr, 0,
                                          const_cast<PUCHAR>(key), static_cast<ULONG>(keySize), 0));
  return made;
}

using Crypt = NTSTATUS(WINAPI*)(BCRYPT_KEY_HANDLE, PUCHAR, ULONG, void*, PUCHAR, ULONG, PUCHAR, ULONG, ULONG*, ULONG);

// In place, in pieces a ULONG can count (whole blocks each).
void Run(Crypt crypt, const cng::Key& key, uint8_t chain[AesCbc::kBlock], uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
    ULONG done = 0;
    cng::Require(crypt(key.Get(), data, piece, nullptr, chain, AesCbc::kBlock, data, piece, &done, 0));
    data += piece;
    size -= piece;
  }
}

}  // namespace

AesCbc::AesCbc() : state_(std::make_unique<State>()) {}

AesCbc::~AesCbc() { Wipe(); }

void AesCbc::Start(const uint8_t* key, std::size_t keySize, const uint8_t iv[kBlock]) {
  Wipe();
  State& s = *state_;
  s.keySize = keySize == 16 ? 16 : 32;
  std::memcpy(s.key, key, s.keySize);
  s.decrypt = MakeKey(s.key, s.keySize);
  Restart(iv);
}

void AesCbc::Restart(const uint8_t iv[kBlock]) { std::memcpy(state_->chain, iv, kBlock); }

void AesCbc::Decrypt(uint8_t* data, std::size_t size) {
  State& s = *state_;
  if (size == 0 || !s.decrypt.Get()) return;
  Run(BCryptDecrypt, s.decrypt, s.chain, data, size);
}

void AesCbc::Encrypt(uint8_t* data, std::size_t size) {
  State& s = *state_;
  if (s.keySize == 0) return;
  if (!s.encrypt.Get()) s.encrypt = MakeKey(s.key, s.keySize);
  if (size > 0) Run(BCryptEncrypt, s.encrypt, s.chain, data, size);
}

void AesCbc::Wipe() {
  State& s = *state_;
  s.decrypt.Reset();
  s.encrypt.Reset();
  s.keySize = 0;
  unrar::Wipe(s.key, sizeof s.key);
  unrar::Wipe(s.chain, sizeof s.chain);
}

}  // namespace unrar
