#include "crypto/Digests.h"

#include "Handles.h"

namespace unrar {

namespace {

cng::Hash NewHash(BCRYPT_ALG_HANDLE provider, const uint8_t* key = nullptr, std::size_t keySize = 0,
                  ULONG flags = 0) {
  cng::Hash hash;
  // The system keeps the hash object itself (no buffer of ours to size and wipe).
  cng::Require(BCryptCreateHash(provider, hash.Receive(), nullptr, 0, const_cast<PUCHAR>(key),
                                static_cast<ULONG>(keySize), flags));
  return hash;
}

void Feed(const cng::Hash& hash, const void* data, std::size_t size) {
  // The size is a ULONG: larger inputs go in pieces.
  const auto* at = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
    cng::Require(BCryptHashData(hash.Get(), const_cast<PUCHAR>(at), piece, 0));
    at += piece;
    size -= piece;
  }
}

void Finish(const cng::Hash& hash, uint8_t* digest, std::size_t size) {
  cng::Require(BCryptFinishHash(hash.Get(), digest, static_cast<ULONG>(size), 0));
}

}  // namespace

struct Sha1::State {
  cng::Hash hash;
};

Sha1::Sha1() : state_(std::make_unique<State>()) { state_->hash = NewHash(cng::Kept().sha1.Get()); }

Sha1::Sha1(const Sha1& other) : state_(std::make_unique<State>()) {
  cng::Require(BCryptDuplicateHash(other.state_->hash.Get(), state_->hash.Receive(), nullptr, 0, 0));
}

Sha1::~Sha1() = default;

void Sha1::Update(const void* data, std::size_t size) { Feed(state_->hash, data, size); }

void Sha1::Final(uint8_t digest[kSha1Size]) { Finish(state_->hash, digest, kSha1Size); }

void Sha256(const void* data, std::size_t size, uint8_t digest[kSha256Size]) {
  const cng::Hash hash = NewHash(cng::Kept().sha256.Get());
  Feed(hash, data, size);
  Finish(hash, digest, kSha256Size);
}

// PBKDF2 asks for tens of thousands of MACs per key, so the keyed state is
// made once and each message runs on a copy of it. Under Wine copying beat
// both a reusable hash and a fresh keyed hash per message by a third or
// more (bench/RESULTS.md).
struct HmacSha256::State {
  cng::Hash keyed;    // never fed: the source of the copies
  cng::Hash running;  // the message being hashed
  void Begin() { cng::Require(BCryptDuplicateHash(keyed.Get(), running.Receive(), nullptr, 0, 0)); }
};

HmacSha256::HmacSha256(const uint8_t* key, std::size_t keySize) : state_(std::make_unique<State>()) {
  static const uint8_t kNoKey = 0;
  state_->keyed = NewHash(cng::Kept().hmacSha256.Get(), key != nullptr ? key : &kNoKey, keySize);
  state_->Begin();
}

HmacSha256::~HmacSha256() = default;

void HmacSha256::Update(const void* data, std::size_t size) { Feed(state_->running, data, size); }

void HmacSha256::Digest(uint8_t mac[kSha256Size]) {
  Finish(state_->running, mac, kSha256Size);
  state_->Begin();
}

}  // namespace unrar
