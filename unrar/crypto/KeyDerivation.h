// Turning a password into keys, for both encryption schemes.
//
// RAR 5.0: one PBKDF2-HMAC-SHA256 chain over the salt gives the AES-256 key
// (2^n rounds), the hash key that turns checksums into MACs (2^n + 16) and
// the password check (2^n + 32), all in one pass.
// RAR 3.x/4.x: 2^18 rounds of one running SHA-1 over the UTF-16LE password,
// the salt and a counter give the AES-128 key and the IV.
#pragma once

#include <cstddef>
#include <cstdint>

#include "SecretBytes.h"

namespace unrar {

// The largest 2^n a RAR 5.0 record may ask for; above it the record is refused.
// Fuzzing builds take far fewer: 2^24 rounds cost seconds per input, which a
// fuzzer should spend on the decoders.
#ifdef TAMBLO_FUZZING_BUILD
constexpr unsigned kMaxRar5Log2Rounds = 16;
#else
constexpr unsigned kMaxRar5Log2Rounds = 24;
#endif

struct Rar5Keys {
  WipedArray<32> key;
  WipedArray<32> hashKey;
  uint8_t check[8] = {};  // the password check, folded to 8 bytes
};

struct Rar3Keys {
  WipedArray<16> key;
  WipedArray<16> iv;
};

// password: UTF-8, cut to the 127 UTF-16 units the format keeps.
void DeriveRar5Keys(const SecretBytes& password, const uint8_t salt[16], unsigned log2Rounds, Rar5Keys& keys);

// salt may be null (saltSize 0) for entries stored without one.
void DeriveRar3Keys(const SecretBytes& password, const uint8_t* salt, std::size_t saltSize, Rar3Keys& keys);

// A stored 12-byte check value: 8 bytes of check and 4 of SHA-256 over them.
// False when those 4 bytes do not fit: the record is damaged, and says
// nothing about the password.
bool CheckValueIntact(const uint8_t stored[12]);

}  // namespace unrar
