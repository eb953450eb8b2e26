/*
 * Turns plain checksums into keyed ones with HMAC-SHA256, so that they can be compared only by
 * someone holding the hash key.
 */
#include "ChecksumMac.h"

#include "Digests.h"
#include "SecretBytes.h"

namespace unrar {

uint32_t Crc32AsMac(const uint8_t hashKey[32], uint32_t crc) {
  const uint8_t raw[4] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc >> 16),
                          static_cast<uint8_t>(crc >> 24)};
  HmacSha256 mac(hashKey, 32);
  mac.Update(raw, sizeof raw);
  uint8_t digest[kSha256Size];
  mac.Digest(digest);
  uint32_t folded = 0;
  // XORs the digest's eight little-endian 32-bit words together: bytes 0, 4, 8 and so on meet in
  // the low byte.
  for (unsigned i = 0; i < sizeof digest; ++i) folded ^= uint32_t{digest[i]} << (8 * (i % 4));
  Wipe(digest, sizeof digest);
  return folded;
}

void Blake2spAsMac(const uint8_t hashKey[32], const uint8_t digest[32], uint8_t mac[32]) {
  HmacSha256 hmac(hashKey, 32);
  hmac.Update(digest, 32);
  hmac.Digest(mac);
}

}  // namespace unrar
