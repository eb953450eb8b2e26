#include "crypto/Digests.h"
#include "crypto/SecretBytes.h"

#include <gcrypt.h>

#include <cstdlib>
#include <cstring>

#include "Library.h"

namespace unrar {

namespace {

// A digest handle that cannot be had means the library is unusable; there
// is no sound way to go on without the hash.
gcry_md_hd_t OpenDigest(int algorithm, unsigned flags) {
  EnsureGcryptReady();
  gcry_md_hd_t handle = nullptr;
  if (gcry_md_open(&handle, algorithm, flags) != 0) std::abort();
  return handle;
}

}  // namespace

struct Sha1::State {
  gcry_md_hd_t md = nullptr;
  ~State() { gcry_md_close(md); }
};

Sha1::Sha1() : state_(std::make_unique<State>()) { state_->md = OpenDigest(GCRY_MD_SHA1, 0); }

Sha1::Sha1(const Sha1& other) : state_(std::make_unique<State>()) {
  if (gcry_md_copy(&state_->md, other.state_->md) != 0) std::abort();
}

Sha1::~Sha1() = default;  // gcry_md_close wipes what it held

void Sha1::Update(const void* data, std::size_t size) { gcry_md_write(state_->md, data, size); }

void Sha1::Final(uint8_t digest[kSha1Size]) {
  std::memcpy(digest, gcry_md_read(state_->md, GCRY_MD_SHA1), kSha1Size);
}

void Sha256(const void* data, std::size_t size, uint8_t digest[kSha256Size]) {
  EnsureGcryptReady();
  gcry_md_hash_buffer(GCRY_MD_SHA256, digest, data, size);
}

struct HmacSha256::State {
  gcry_md_hd_t md = nullptr;
  ~State() { gcry_md_close(md); }
};

HmacSha256::HmacSha256(const uint8_t* key, std::size_t keySize) : state_(std::make_unique<State>()) {
  state_->md = OpenDigest(GCRY_MD_SHA256, GCRY_MD_FLAG_HMAC);
  static const uint8_t kNoKey = 0;
  if (gcry_md_setkey(state_->md, key != nullptr ? key : &kNoKey, keySize) != 0) std::abort();
}

HmacSha256::~HmacSha256() = default;

void HmacSha256::Update(const void* data, std::size_t size) { gcry_md_write(state_->md, data, size); }

void HmacSha256::Digest(uint8_t mac[kSha256Size]) {
  std::memcpy(mac, gcry_md_read(state_->md, GCRY_MD_SHA256), kSha256Size);
  gcry_md_reset(state_->md);  // back to the keyed state
}

}  // namespace unrar
