/*
 * Derives the AES keys of both schemes from a UTF-8 password and a salt. Both derivations first
 * run the password through ToUtf16, which applies the format's length limit; RAR 3.x then hashes
 * the UTF-16 units, while RAR 5.0 hashes the UTF-8 bytes they came from. The RAR 3.x path also
 * reproduces a side effect of the archiver's SHA-1 on its own input, so its seed changes between
 * rounds.
 */
#include "KeyDerivation.h"

#include <cstring>
#include <vector>

#include "Digests.h"

namespace unrar {

namespace {

constexpr std::size_t kMaxUtf16Units = 127;

// Decodes one UTF-8 sequence at text[i]; a malformed byte is one U+FFFD.
uint32_t NextCodePoint(const uint8_t* text, std::size_t size, std::size_t& i) {
  const uint8_t lead = text[i];
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // Stray continuation bytes (0x80 to 0xBF) and leads from 0xF8 up give -1; a sequence running
  // past the end is caught by the next test.
  const int extra = lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= size) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead's payload bits. E2 82 AC has extra 2 and mask 0x0F, so point goes 0x2,
  // 0x82, 0x20AC.
  uint32_t point = lead & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    const uint8_t next = text[i + static_cast<std::size_t>(k)];
    if ((next & 0xC0) != 0x80) {
      // Only the lead is consumed, so the byte that broke the sequence is decoded afresh.
      ++i;
      return 0xFFFD;
    }
    point = point << 6 | (next & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return point;
}

// The password as the format counts it: UTF-16 units, at most 127.
// utf8Length receives how many UTF-8 bytes those units came from.
void ToUtf16(const SecretBytes& password, std::vector<uint16_t>& units, std::size_t& utf8Length) {
  const uint8_t* text = password.Data();
  const std::size_t size = password.Size();
  std::size_t i = 0;
  utf8Length = 0;
  while (i < size) {
    std::size_t at = i;
    uint32_t point = NextCodePoint(text, size, at);
    const std::size_t needed = point > 0xFFFF ? 2 : 1;
    // A surrogate pair is never split: with 126 units kept, a pair would make 128, so the password
    // ends there.
    if (units.size() + needed > kMaxUtf16Units) break;
    if (point > 0xFFFF) {
      // U+1F600 leaves 0xF600, which becomes the pair D83D DE00.
      point -= 0x10000;
      units.push_back(static_cast<uint16_t>(0xD800 | point >> 10));
      units.push_back(static_cast<uint16_t>(0xDC00 | (point & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(point));
    }
    i = at;
    utf8Length = i;
  }
}

// The archiver's SHA-1 hashes whole blocks straight from its caller's buffer
// and leaves them holding the last 16 words of the message schedule. Seeds
// longer than a block are hashed damaged from then on; keys must follow.
void DamageBlock(uint8_t* block) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    w[t] = uint32_t{block[4 * t]} << 24 | uint32_t{block[4 * t + 1]} << 16 | uint32_t{block[4 * t + 2]} << 8 |
           block[4 * t + 3];
  }
  for (int t = 16; t < 80; ++t) {
    const uint32_t x = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];
    w[t] = x << 1 | x >> 31;
  }
  // The words were read big-endian but go back little-endian; both orders matter to the resulting
  // keys.
  for (int t = 0; t < 16; ++t) {
    const uint32_t v = w[64 + t];
    block[4 * t] = static_cast<uint8_t>(v);
    block[4 * t + 1] = static_cast<uint8_t>(v >> 8);
    block[4 * t + 2] = static_cast<uint8_t>(v >> 16);
    block[4 * t + 3] = static_cast<uint8_t>(v >> 24);
  }
  Wipe(w, sizeof w);
}

}  // namespace

void DeriveRar5Keys(const SecretBytes& password, const uint8_t salt[16], unsigned log2Rounds, Rar5Keys& keys) {
  std::vector<uint16_t> units;
  std::size_t length = 0;
  ToUtf16(password, units, length);
  Wipe(units.data(), units.size() * sizeof(uint16_t));

  // The UTF-16 form served only to find the cut; the key is the UTF-8 bytes before it.
  HmacSha256 mac(password.Data(), length);
  uint8_t u[kSha256Size];
  uint8_t t[kSha256Size];
  // The PBKDF2 block number, big-endian. Each key is 32 bytes, one HMAC output, so block 1 is
  // enough.
  const uint8_t blockIndex[4] = {0, 0, 0, 1};
  mac.Update(salt, 16);
  mac.Update(blockIndex, 4);
  mac.Digest(u);
  std::memcpy(t, u, sizeof t);

  const uint64_t rounds = uint64_t{1} << log2Rounds;
  // t is the running xor of all outputs so far. With log2Rounds 15 the key is taken at round
  // 32768, the hash key at 32784, and the check from what t holds after 32800.
  for (uint64_t round = 2; round <= rounds + 32; ++round) {
    mac.Update(u, sizeof u);
    mac.Digest(u);
    for (std::size_t k = 0; k < sizeof t; ++k) t[k] ^= u[k];
    if (round == rounds) std::memcpy(keys.key.data(), t, 32);
    if (round == rounds + 16) std::memcpy(keys.hashKey.data(), t, 32);
  }
  std::memset(keys.check, 0, sizeof keys.check);
  // Byte 0 of the check is t[0] ^ t[8] ^ t[16] ^ t[24].
  for (std::size_t k = 0; k < sizeof t; ++k) keys.check[k % 8] ^= t[k];
  Wipe(u, sizeof u);
  Wipe(t, sizeof t);
}

bool CheckValueIntact(const uint8_t stored[12]) {
  uint8_t digest[kSha256Size];
  Sha256(stored, 8, digest);
  return std::memcmp(digest, stored + 8, 4) == 0;
}

void DeriveRar3Keys(const SecretBytes& password, const uint8_t* salt, std::size_t saltSize, Rar3Keys& keys) {
  std::vector<uint16_t> units;
  std::size_t length = 0;
  ToUtf16(password, units, length);
  std::vector<uint8_t> seed(units.size() * 2 + saltSize);
  for (std::size_t i = 0; i < units.size(); ++i) {
    seed[2 * i] = static_cast<uint8_t>(units[i]);
    seed[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
  }
  Wipe(units.data(), units.size() * sizeof(uint16_t));
  if (saltSize > 0) std::memcpy(seed.data() + seed.size() - saltSize, salt, saltSize);

  constexpr uint32_t kRounds = 0x40000;
  constexpr uint32_t kIvStep = kRounds / 16;
  Sha1 sha;
  uint64_t hashed = 0;
  uint8_t digest[kSha1Size];
  for (uint32_t round = 0; round < kRounds; ++round) {
    sha.Update(seed.data(), seed.size());
    // Blocks the archiver's SHA-1 took straight from the seed (see DamageBlock).
    const std::size_t buffered = static_cast<std::size_t>(hashed % 64);
    // Runs after the update, so this round hashed the seed intact and later rounds see the change.
    // The block completed from buffered bytes, or the first one when none are, is spared. A
    // 128-byte seed has bytes 64 to 127 damaged in round 0; the next round starts with 131 bytes
    // hashed, 3 buffered, and damages 61 to 124.
    for (std::size_t at = 64 - buffered; buffered + seed.size() > 63 && at + 64 <= seed.size(); at += 64) {
      DamageBlock(seed.data() + at);
    }
    hashed += seed.size();
    const uint8_t counter[3] = {static_cast<uint8_t>(round), static_cast<uint8_t>(round >> 8),
                                static_cast<uint8_t>(round >> 16)};
    sha.Update(counter, sizeof counter);
    hashed += sizeof counter;
    // Rounds 0, 16384, up to 245760 each give one IV byte, counter included. Final spends its
    // object, hence the copy.
    if (round % kIvStep == 0) {
      Sha1 copy(sha);
      copy.Final(digest);
      keys.iv.data()[round / kIvStep] = digest[kSha1Size - 1];
    }
  }
  sha.Final(digest);
  for (int word = 0; word < 4; ++word) {
    // Each digest word is byte-reversed: key[0] is digest[3], key[3] is digest[0].
    for (int b = 0; b < 4; ++b) keys.key.data()[4 * word + b] = digest[4 * word + 3 - b];
  }
  Wipe(digest, sizeof digest);
  Wipe(seed.data(), seed.size());
}

}  // namespace unrar
