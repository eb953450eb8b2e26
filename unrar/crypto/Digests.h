// The hashes, the MAC and the block cipher both encryption schemes are built
// from, each one a thin face over the platform's crypto library: nettle on
// Linux (crypto/nettle/), the system's CNG on Windows (crypto/cng/), chosen
// at build time. Nothing above this header names either library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace unrar {

constexpr std::size_t kSha1Size = 20;
constexpr std::size_t kSha256Size = 32;

// A running SHA-1. Copies continue from the same point, for the RAR 3.x key
// derivation's IV bytes taken along the way.
class Sha1 {
public:
  Sha1();
  ~Sha1();
  Sha1(const Sha1& other);
  Sha1& operator=(const Sha1&) = delete;
  void Update(const void* data, std::size_t size);
  void Final(uint8_t digest[kSha1Size]);  // the object is spent afterwards

  struct State;

private:
  std::unique_ptr<State> state_;
};

void Sha256(const void* data, std::size_t size, uint8_t digest[kSha256Size]);

// HMAC-SHA256 with a fixed key: after each Digest the next message starts
// from the keyed state again, as PBKDF2's chains want.
class HmacSha256 {
public:
  HmacSha256(const uint8_t* key, std::size_t keySize);
  ~HmacSha256();
  HmacSha256(const HmacSha256&) = delete;
  HmacSha256& operator=(const HmacSha256&) = delete;
  void Update(const void* data, std::size_t size);
  void Digest(uint8_t mac[kSha256Size]);

  struct State;

private:
  std::unique_ptr<State> state_;
};

}  // namespace unrar
