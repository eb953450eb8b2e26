/*
 * A byte-wise stream cipher whose three running keys are seeded from the password and carry over
 * between calls, so an entry's data must pass through one object in order.
 */
#include "Rar13Cipher.h"

#include "SecretBytes.h"

namespace unrar {

Rar13Cipher::Rar13Cipher(const uint8_t* password, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const uint8_t c = password[i];
    keys_[0] = static_cast<uint8_t>(keys_[0] + c);
    keys_[1] ^= c;
    const uint8_t sum = static_cast<uint8_t>(keys_[2] + c);
    keys_[2] = static_cast<uint8_t>(sum << 1 | sum >> 7);
  }
}

Rar13Cipher::~Rar13Cipher() { Wipe(keys_, sizeof keys_); }

void Rar13Cipher::Decrypt(uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    // keys_[2] stays fixed after construction. Password byte 0x61 gives keys 61, 61, C2, so the
    // first byte has 0x84 subtracted.
    keys_[1] = static_cast<uint8_t>(keys_[1] + keys_[2]);
    keys_[0] = static_cast<uint8_t>(keys_[0] + keys_[1]);
    data[i] = static_cast<uint8_t>(data[i] - keys_[0]);
  }
}

void Rar13Cipher::Encrypt(uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    keys_[1] = static_cast<uint8_t>(keys_[1] + keys_[2]);
    keys_[0] = static_cast<uint8_t>(keys_[0] + keys_[1]);
    data[i] = static_cast<uint8_t>(data[i] + keys_[0]);
  }
}

}  // namespace unrar
