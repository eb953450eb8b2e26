/*
 * Checks the RAR3 and RAR5 key derivations, and the checksum MACs keyed with a derived key,
 * against results obtained outside the code under test. RAR3 keys and IVs are compared with fixed
 * vectors, RAR5 keys with a separate PBKDF2: nettle's, or the Windows one wrapped to the same
 * signature so that the test body is shared. Passwords go in as `SecretBytes`, and results are
 * turned into hex so that a failure prints something readable. The tests share no state.
 */
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <nettle/pbkdf2.h>
#endif

#include <cstring>
#include <string>

#include "ChecksumMac.h"
#include "KeyDerivation.h"

namespace {

using unrar::SecretBytes;

// Gives two lowercase digits per byte, high half first, so 0xA5 becomes "a5". Lowercase matters
// because the expected values are compared as text.
std::string Hex(const uint8_t* data, size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

SecretBytes Password(const std::string& text) { return SecretBytes(text.data(), text.size()); }

struct Rar3Vector {
  std::string password;
  // Held as a string with its own length, since a salt may contain zero bytes. The first vector's
  // starts with one and has to be built with an explicit length of 3, or it would come out empty.
  std::string salt;
  const char* key;
  const char* iv;
};

// The last three cross the 64-byte seed where the archiver's SHA-1 damages its input.
TEST(Rar3KeyDerivation, MatchesThePublishedVectors) {
  // Eight bytes of salt and two bytes for each password character: 28 characters make a seed of 64
  // bytes, 29 make 66 and 127 make 262.
  const std::string salt8 = "\x11\x22\x33\x44\x55\x66\x77\x88";
  const Rar3Vector vectors[] = {
      {"password", std::string("\x00\xFF\x00", 3), "a162560866ba6db2ddb909b74c4d5dd7", "aabf7e69076d185dff5cb81a89f607a3"},
      {std::string(28, 'p'), salt8, "ffff33ffaf31987c899ccc2f965a8927", "bdff6873721b247afa4f978448a5aeef"},
      {std::string(29, 'p'), salt8, "306cafde28f1ea78c9427c3ec642c0db", "173ecdf574c0bfe9e7c23bdfd96fa435"},
      {std::string(127, 'p'), salt8, "b1bc223609af7d4f3b70e5a254ac2501", "302c97945530d7ffa7c551eb2dd21a90"},
  };
  for (const Rar3Vector& v : vectors) {
    unrar::Rar3Keys keys;
    unrar::DeriveRar3Keys(Password(v.password), reinterpret_cast<const uint8_t*>(v.salt.data()), v.salt.size(), keys);
    EXPECT_EQ(Hex(keys.key.data(), 16), v.key) << v.password.size();
    EXPECT_EQ(Hex(keys.iv.data(), 16), v.iv) << v.password.size();
  }
}

TEST(Rar3KeyDerivation, PasswordsPastTheFormatsLimitAreCut) {
  const uint8_t salt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unrar::Rar3Keys cut, longer;
  unrar::DeriveRar3Keys(Password(std::string(127, 'q')), salt, 8, cut);
  // The 73 characters past 127 must not change the key.
  unrar::DeriveRar3Keys(Password(std::string(200, 'q')), salt, 8, longer);
  EXPECT_EQ(Hex(cut.key.data(), 16), Hex(longer.key.data(), 16));
}

#ifdef _WIN32
// The system's own PBKDF2, under nettle's name for it.
void pbkdf2_hmac_sha256(std::size_t keySize, const uint8_t* key, unsigned rounds, std::size_t saltSize,
                        const uint8_t* salt, std::size_t size, uint8_t* out) {
  // Opened in HMAC mode, which the PBKDF2 call needs for its pseudo-random function.
  BCRYPT_ALG_HANDLE hmac = nullptr;
  ASSERT_TRUE(BCRYPT_SUCCESS(
      BCryptOpenAlgorithmProvider(&hmac, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG)));
  const NTSTATUS status =
      BCryptDeriveKeyPBKDF2(hmac, const_cast<PUCHAR>(key), static_cast<ULONG>(keySize), const_cast<PUCHAR>(salt),
                            static_cast<ULONG>(saltSize), rounds, out, static_cast<ULONG>(size), 0);
  // Closed before the status is checked, because a failing ASSERT returns at once and would leave
  // the provider open.
  BCryptCloseAlgorithmProvider(hmac, 0);
  ASSERT_TRUE(BCRYPT_SUCCESS(status));
}
#endif

// One chain gives all three values; the library's PBKDF2 computes each on its own.
TEST(Rar5KeyDerivation, KeyHashKeyAndCheckAreThePbkdf2ChainAtItsThreePoints) {
  uint8_t salt[16];
  for (int i = 0; i < 16; ++i) salt[i] = static_cast<uint8_t>(i * 17 + 3);
  for (const std::string& text : {std::string("password"), std::string("p\xC3\xA4ss \xF0\x9F\x94\x91")}) {
    unrar::Rar5Keys keys;
    // The 6 is a power of two: 2^6 = 64 rounds for the key. The same chain goes on 16 rounds to
    // the hash key, at 80, and another 16 to the check value, at 96.
    unrar::DeriveRar5Keys(Password(text), salt, 6, keys);
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    uint8_t expected[32];
    pbkdf2_hmac_sha256(text.size(), p, 64, sizeof salt, salt, 32, expected);
    EXPECT_EQ(Hex(keys.key.data(), 32), Hex(expected, 32));
    pbkdf2_hmac_sha256(text.size(), p, 64 + 16, sizeof salt, salt, 32, expected);
    EXPECT_EQ(Hex(keys.hashKey.data(), 32), Hex(expected, 32));
    pbkdf2_hmac_sha256(text.size(), p, 64 + 32, sizeof salt, salt, 32, expected);
    uint8_t folded[8] = {};
    // Folds 32 bytes into 8 by XOR: check byte 0 is bytes 0, 8, 16 and 24 of the PBKDF2 output
    // combined.
    for (int i = 0; i < 32; ++i) folded[i % 8] ^= expected[i];
    EXPECT_EQ(Hex(keys.check, 8), Hex(folded, 8));
  }
}

TEST(Rar5KeyDerivation, CheckValuesWithDamagedCheckBytesAreTold) {
  // 8 bytes of check then the first 4 bytes of their SHA-256.
  uint8_t stored[12] = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint8_t sha[4] = {0x66, 0x84, 0x0d, 0xda};  // SHA-256(01..08) begins 66840dda
  std::memcpy(stored + 8, sha, 4);
  EXPECT_TRUE(unrar::CheckValueIntact(stored));
  // Turns the 4 into a 5 and leaves the stored hash alone, so the two no longer agree.
  stored[3] ^= 1;
  EXPECT_FALSE(unrar::CheckValueIntact(stored));
}

// Values from Python's hmac module over the same key and inputs.
TEST(ChecksumMac, CrcFoldsTheHmacOfItsBytesAndBlakeIsTheHmacOfTheDigest) {
  uint8_t key[32], digest[32], mac[32];
  // The key is bytes 0 to 31 and the digest bytes 100 to 131; the expected values hold for exactly
  // these inputs.
  for (int i = 0; i < 32; ++i) {
    key[i] = static_cast<uint8_t>(i);
    digest[i] = static_cast<uint8_t>(100 + i);
  }
  EXPECT_EQ(unrar::Crc32AsMac(key, 0xc5b7e6a2), 0x4c13653bu);
  unrar::Blake2spAsMac(key, digest, mac);
  EXPECT_EQ(Hex(mac, 32), "1cb9dbd028774bae7ba8e2fd9890a3d6836fb24774fc337a7d56ee8f7436d62e");
}

}  // namespace
