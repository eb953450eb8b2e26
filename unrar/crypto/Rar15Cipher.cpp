/*
 * Seeds four 16-bit keys from the password and xors data with a keystream made from them. The
 * keystream does not depend on the data, but the keys carry over between calls, so data must
 * arrive in order.
 */
#include "Rar15Cipher.h"

#include "CrcTable.h"
#include "SecretBytes.h"

namespace unrar {

namespace {

uint16_t RotateRight(uint16_t value) { return static_cast<uint16_t>(value >> 1 | value << 15); }

}  // namespace

Rar15Cipher::Rar15Cipher(const uint8_t* password, std::size_t size) {
  uint32_t crc = 0xFFFFFFFF;  // the register, without the final inversion
  for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ password[i]) & 0xFF] ^ (crc >> 8);
  keys_[0] = static_cast<uint16_t>(crc);
  keys_[1] = static_cast<uint16_t>(crc >> 16);
  for (std::size_t i = 0; i < size; ++i) {
    const uint8_t c = password[i];
    const uint32_t t = kCrcTable[c];
    // The cast keeps the low half of t; the high half goes into keys_[3].
    keys_[2] = static_cast<uint16_t>(keys_[2] ^ c ^ t);
    keys_[3] = static_cast<uint16_t>(keys_[3] + c + (t >> 16));
  }
  Wipe(&crc, sizeof crc);
}

Rar15Cipher::~Rar15Cipher() { Wipe(keys_, sizeof keys_); }

void Rar15Cipher::Decrypt(uint8_t* data, std::size_t size) {
  uint16_t k0 = keys_[0], k1 = keys_[1], k2 = keys_[2], k3 = keys_[3];
  for (std::size_t i = 0; i < size; ++i) {
    k0 = static_cast<uint16_t>(k0 + 0x1234);
    const uint32_t t = kCrcTable[(k0 >> 1) & 0xFF];
    k1 = static_cast<uint16_t>(k1 ^ t);
    k2 = static_cast<uint16_t>(k2 - (t >> 16));
    k0 ^= k2;
    // k3 is rotated once before the xor and once after, and k0 needs the finished value.
    k3 = RotateRight(static_cast<uint16_t>(RotateRight(k3) ^ k1));
    k0 ^= k3;
    data[i] ^= static_cast<uint8_t>(k0 >> 8);
  }
  keys_[0] = k0;
  keys_[1] = k1;
  keys_[2] = k2;
  keys_[3] = k3;
}

}  // namespace unrar
