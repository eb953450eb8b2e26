/*
 * A 16-byte block cipher whose box and four-word key both come from the password. The constructor
 * shuffles the box, then encrypts the password to advance the key. Encryption and decryption share
 * Rounds, differing in key order, and both finish each block by mixing its ciphertext into the
 * key. Blocks therefore depend on all those before them, and one object must see an entry's data
 * in order, in one direction only.
 */
#include "Rar20Cipher.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "CrcTable.h"
#include "SecretBytes.h"

namespace unrar {

namespace {

constexpr uint8_t kInitialBox[256] = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,  232, 1,   177, 233, 14,  88,
    219, 25,  223, 195, 244, 90,  87,  239, 153, 137, 255, 199, 147, 70,  92,  66,  246, 13,  216, 40,  62,  29,
    217, 230, 86,  6,   71,  24,  171, 196, 101, 113, 218, 123, 93,  91,  163, 178, 202, 67,  44,  235, 107, 250,
    75,  234, 49,  167, 125, 211, 83,  114, 157, 144, 32,  193, 143, 36,  158, 124, 247, 187, 89,  214, 141, 47,
    121, 228, 61,  130, 213, 194, 174, 251, 97,  110, 54,  229, 115, 57,  152, 94,  105, 243, 212, 55,  209, 245,
    63,  11,  164, 200, 31,  156, 81,  176, 227, 21,  76,  99,  139, 188, 127, 17,  248, 51,  207, 120, 189, 210,
    8,   226, 41,  72,  183, 203, 135, 165, 166, 60,  98,  7,   122, 38,  155, 170, 69,  172, 252, 238, 39,  134,
    59,  128, 236, 27,  240, 80,  131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201, 133, 74,  64,  20,  129,
    224, 185, 138, 103, 173, 182, 43,  34,  254, 82,  198, 151, 231, 180, 58,  10,  118, 26,  102, 12,  50,  132,
    22,  191, 136, 111, 162, 179, 45,  4,   148, 108, 161, 56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241,
    181, 190, 77,  225, 0,   46,  169, 186, 68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,  116, 184,
    160, 96,  109, 37,  30,  106, 140, 104, 150, 5,   204, 117, 112, 84};
constexpr uint32_t kInitialKeys[4] = {0xD3A3B879, 0x3F6D12F7, 0x7515A235, 0xA4E7F123};
constexpr unsigned kRounds = 32;

uint32_t LoadLe(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }
void StoreLe(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

Rar20Cipher::Rar20Cipher(const uint8_t* password, std::size_t size) {
  const std::size_t used = std::min(size, kMaxPassword);
  // The spare zero byte makes 128, so an odd-length password has a partner for its last byte and
  // the final 16-byte block stays inside the array.
  uint8_t padded[kMaxPassword + 1] = {};
  std::memcpy(padded, password, used);
  std::memcpy(box_, kInitialBox, sizeof box_);
  std::memcpy(keys_, kInitialKeys, sizeof keys_);
  // The password shuffles the box: pairs of its bytes, through the CRC
  // table, mark runs of swaps.
  for (unsigned j = 0; j < 256; ++j) {
    for (std::size_t i = 0; i < used; i += 2) {
      unsigned a = kCrcTable[(padded[i] - j) & 0xFF] & 0xFF;
      const unsigned b = kCrcTable[(padded[i + 1] + j) & 0xFF] & 0xFF;
      // Walks a up to b, wrapping at 255, and swaps nothing when they are equal. From a = 254 to b
      // = 1 with i = 0, it swaps 254 with 255, 255 with 1, and 0 with 3.
      for (unsigned step = 1; a != b; ++step, a = (a + 1) & 0xFF) std::swap(box_[a], box_[(a + i + step) & 0xFF]);
    }
  }
  // Then encrypting the password itself moves the key on.
  for (std::size_t i = 0; i < used; i += kBlock) EncryptBlock(padded + i);
  Wipe(padded, sizeof padded);
}

Rar20Cipher::~Rar20Cipher() {
  Wipe(box_, sizeof box_);
  Wipe(keys_, sizeof keys_);
}

uint32_t Rar20Cipher::Substitute(uint32_t value) const {
  return uint32_t{box_[value & 0xFF]} | uint32_t{box_[(value >> 8) & 0xFF]} << 8 |
         uint32_t{box_[(value >> 16) & 0xFF]} << 16 | uint32_t{box_[value >> 24]} << 24;
}

void Rar20Cipher::Rounds(uint32_t (&w)[4], bool forward) const {
  for (unsigned n = 0; n < kRounds; ++n) {
    // Forward takes the key words as 0, 1, 2, 3 and backward as 3, 2, 1, 0, eight times over.
    const uint32_t key = keys_[(forward ? n : kRounds - 1 - n) & 3];
    // Both new words use only w[2] and w[3], which survive as the next w[0] and w[1]; that is what
    // makes a round reversible without inverting the box. The two lines mix adding and xor in
    // opposite order, so neither can be regrouped.
    const uint32_t a = w[0] ^ Substitute((w[2] + std::rotl(w[3], 11)) ^ key);
    const uint32_t b = w[1] ^ Substitute((w[3] ^ std::rotl(w[2], 17)) + key);
    w[0] = w[2];
    w[1] = w[3];
    w[2] = a;
    w[3] = b;
  }
}

void Rar20Cipher::EncryptBlock(uint8_t* block) {
  uint32_t w[4];
  for (int i = 0; i < 4; ++i) w[i] = LoadLe(block + 4 * i) ^ keys_[i];
  Rounds(w, true);
  // The halves are stored swapped, undoing the last round's exchange, so that decryption can run
  // the same rounds with the key order reversed.
  StoreLe(block, w[2] ^ keys_[0]);
  StoreLe(block + 4, w[3] ^ keys_[1]);
  StoreLe(block + 8, w[0] ^ keys_[2]);
  StoreLe(block + 12, w[1] ^ keys_[3]);
  // The block holds ciphertext by now. Rekeying any earlier would change the keys the stores above
  // still need.
  Rekey(block);
  Wipe(w, sizeof w);
}

void Rar20Cipher::DecryptBlock(uint8_t* block) {
  // Decryption overwrites the block in place, yet Rekey needs the ciphertext to keep the key in
  // step with the encrypting side.
  uint8_t ciphertext[kBlock];
  std::memcpy(ciphertext, block, kBlock);
  uint32_t w[4];
  for (int i = 0; i < 4; ++i) w[i] = LoadLe(block + 4 * i) ^ keys_[i];
  Rounds(w, false);
  StoreLe(block, w[2] ^ keys_[0]);
  StoreLe(block + 4, w[3] ^ keys_[1]);
  StoreLe(block + 8, w[0] ^ keys_[2]);
  StoreLe(block + 12, w[1] ^ keys_[3]);
  Rekey(ciphertext);
  Wipe(w, sizeof w);
}

void Rar20Cipher::Rekey(const uint8_t* ciphertext) {
  for (unsigned j = 0; j < kBlock; j += 4) {
    // Each key word takes four bytes of the block: keys_[0] takes bytes 0, 4, 8 and 12.
    for (unsigned k = 0; k < 4; ++k) keys_[k] ^= kCrcTable[ciphertext[j + k]];
  }
}

void Rar20Cipher::Decrypt(uint8_t* data, std::size_t size) {
  // A trailing partial block is left as it is: of 20 bytes, the last 4 stay untouched.
  for (std::size_t i = 0; i + kBlock <= size; i += kBlock) DecryptBlock(data + i);
}

void Rar20Cipher::Encrypt(uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + kBlock <= size; i += kBlock) EncryptBlock(data + i);
}

}  // namespace unrar
