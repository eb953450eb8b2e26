// How an encrypted entry's data was encrypted, as its header says: what the
// key derivation and the cipher need, and nothing else of the entry.
#pragma once

#include <array>
#include <cstdint>

namespace unrar {

enum class CipherKind {
  None,
  Rar3Aes128,  // RAR 3.x/4.x: AES-128-CBC, SHA-1 key derivation over password and salt
  Rar5Aes256,  // RAR 5.0: AES-256-CBC, PBKDF2-HMAC-SHA256
  Rar13,       // the ciphers before AES, chosen by unpack version: 13,
  Rar15,       // 15,
  Rar20,       // and 20 or 26
  Unknown,     // a RAR5 record of a version this module does not know
};

struct EntryCipher {
  CipherKind kind = CipherKind::None;
  std::array<uint8_t, 16> salt{};
  unsigned saltSize = 0;       // RAR4: 8 or 0; RAR5: 16
  std::array<uint8_t, 16> iv{};  // RAR5
  unsigned log2Rounds = 0;     // RAR5
  bool hasCheck = false;       // RAR5: a password check value is stored
  std::array<uint8_t, 12> check{};
  bool macChecksums = false;   // RAR5: the stored CRC32/BLAKE2sp are MACs under the hash key
};

}  // namespace unrar
