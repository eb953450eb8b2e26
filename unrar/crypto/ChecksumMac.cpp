/*
 * Runs a computed checksum through HMAC-SHA256 under the entry's hash key; the CRC form is folded
 * back to 32 bits, the BLAKE2sp form keeps all 32 bytes.
 */
#include "ChecksumMac.h"

#include <nettle/hmac.h>
#include <string.h>

namespace unrar {

uint32_t Crc32AsMac(const uint8_t hashKey[32], uint32_t crc) {
  const uint8_t raw[4] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc >> 16),
                          static_cast<uint8_t>(crc >> 24)};
  struct hmac_sha256_ctx mac;
  hmac_sha256_set_key(&mac, 32, hashKey);
  hmac_sha256_update(&mac, sizeof raw, raw);
  uint8_t digest[SHA256_DIGEST_SIZE];
  hmac_sha256_digest(&mac, sizeof digest, digest);
  uint32_t folded = 0;
  // XORs the digest's eight little-endian words together: bytes 0, 4, 8 and so on up to 28 all
  // land in the low byte.
  for (unsigned i = 0; i < sizeof digest; ++i) folded ^= uint32_t{digest[i]} << (8 * (i % 4));
  explicit_bzero(&mac, sizeof mac);
  return folded;
}

void Blake2spAsMac(const uint8_t hashKey[32], const uint8_t digest[32], uint8_t mac[32]) {
  struct hmac_sha256_ctx ctx;
  hmac_sha256_set_key(&ctx, 32, hashKey);
  hmac_sha256_update(&ctx, 32, digest);
  hmac_sha256_digest(&ctx, 32, mac);
  explicit_bzero(&ctx, sizeof ctx);
}

}  // namespace unrar
