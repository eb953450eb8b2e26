/*
 * Checks AES-CBC against published vectors for a 128-bit and a 256-bit key. Each ciphertext is
 * decrypted in place, compared with the shared plaintext, then encrypted again in the same buffer
 * and compared with where it began.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AesCbc.h"

namespace {

std::vector<uint8_t> FromHex(const char* hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    // Takes digits and lower-case letters only: 'b' gives 11, but 'B' would give a negative
    // number.
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    out.push_back(static_cast<uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return out;
}

// NIST SP 800-38A, F.2.2 and F.2.6: CBC decryption, two blocks, in two calls
// so the chain has to carry over.
TEST(AesCbc, DecryptsTheNistVectorsAcrossCalls) {
  struct Case {
    const char* key;
    const char* cipher;
  } cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
  };
  const std::vector<uint8_t> iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const std::vector<uint8_t> plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  for (const Case& c : cases) {
    const std::vector<uint8_t> key = FromHex(c.key);
    std::vector<uint8_t> data = FromHex(c.cipher);
    unrar::AesCbc aes;
    aes.Start(key.data(), key.size(), iv.data());
    aes.Decrypt(data.data(), 16);
    aes.Decrypt(data.data() + 16, 16);
    EXPECT_EQ(data, plain) << key.size();

    // Decryption has moved the chain on to the last ciphertext block, so encryption must begin
    // from the IV again.
    aes.Restart(iv.data());
    aes.Encrypt(data.data(), data.size());
    EXPECT_EQ(data, FromHex(c.cipher));
  }
}

}  // namespace
