// RAR 5.0 entries whose encryption record says so store MACs in place of
// their checksums, so that the data's hash tells nothing about the password.
// The verifier turns what it computed into the stored form with these.
#pragma once

#include <cstdint>

namespace unrar {

uint32_t Crc32AsMac(const uint8_t hashKey[32], uint32_t crc);
void Blake2spAsMac(const uint8_t hashKey[32], const uint8_t digest[32], uint8_t mac[32]);

}  // namespace unrar
