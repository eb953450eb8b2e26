/*
 * Computes SHA-1, SHA-256 and HMAC-SHA-256 with Nettle contexts. Copying a Sha1 copies its
 * context, so both objects go on separately from the same prefix. Nettle's digest calls also reset
 * the context: a Sha1 starts over after Final, and an HmacSha256 returns to its keyed state after
 * Digest, ready for the next message.
 */
#include "crypto/Digests.h"
#include "crypto/SecretBytes.h"

#include <nettle/hmac.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>

namespace unrar {

struct Sha1::State {
  struct sha1_ctx ctx;
};

Sha1::Sha1() : state_(std::make_unique<State>()) { sha1_init(&state_->ctx); }
Sha1::Sha1(const Sha1& other) : state_(std::make_unique<State>(*other.state_)) {}
Sha1::~Sha1() { Wipe(state_.get(), sizeof(State)); }

void Sha1::Update(const void* data, std::size_t size) {
  sha1_update(&state_->ctx, size, static_cast<const uint8_t*>(data));
}

void Sha1::Final(uint8_t digest[kSha1Size]) { sha1_digest(&state_->ctx, kSha1Size, digest); }

void Sha256(const void* data, std::size_t size, uint8_t digest[kSha256Size]) {
  struct sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, size, static_cast<const uint8_t*>(data));
  sha256_digest(&ctx, kSha256Size, digest);
}

struct HmacSha256::State {
  struct hmac_sha256_ctx ctx;
};

HmacSha256::HmacSha256(const uint8_t* key, std::size_t keySize) : state_(std::make_unique<State>()) {
  static const uint8_t kNoKey = 0;
  // A null key is swapped for a valid address; it must come with a keySize of 0, as only one byte
  // stands there.
  hmac_sha256_set_key(&state_->ctx, keySize, key != nullptr ? key : &kNoKey);
}

HmacSha256::~HmacSha256() { Wipe(state_.get(), sizeof(State)); }

void HmacSha256::Update(const void* data, std::size_t size) {
  hmac_sha256_update(&state_->ctx, size, static_cast<const uint8_t*>(data));
}

void HmacSha256::Digest(uint8_t mac[kSha256Size]) { hmac_sha256_digest(&state_->ctx, kSha256Size, mac); }

}  // namespace unrar
