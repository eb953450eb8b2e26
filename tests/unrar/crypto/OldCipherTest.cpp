// The ciphers of RAR 1.3, 1.5 and 2.0: their state carries across pieces
// of any size, and data they encrypt is what unar, an independent reader,
// decrypts under the same password (stored entries of a hand-made archive,
// passwords short, long and past the 2.0 cipher's 127 bytes).
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "crypto/Rar13Cipher.h"
#include "crypto/Rar15Cipher.h"
#include "crypto/Rar20Cipher.h"

namespace {

using unrar::DataCipher;

// Ties a cipher to its two directions, so the same tests run over all three. Both functions build
// a new cipher from the password, so nothing carries over between calls.
struct Scheme {
  const char* label;
  unsigned version;  // the unpack version that selects it
  std::unique_ptr<DataCipher> (*decrypter)(const std::string& password);
  // Works in place, and the data must be a whole number of the cipher's blocks.
  void (*encrypt)(const std::string& password, std::vector<uint8_t>& data);
};

// The pointer is valid only as long as the string is; the callers pass it straight to a
// constructor.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The 1.5 entry encrypts by calling `Decrypt`: applying that cipher twice from the same starting
// state gives the data back, so one operation serves both ways.
const Scheme kSchemes[] = {
    {"rar13", 13, [](const std::string& p) -> std::unique_ptr<DataCipher> { return std::make_unique<unrar::Rar13Cipher>(Bytes(p), p.size()); },
     [](const std::string& p, std::vector<uint8_t>& d) { unrar::Rar13Cipher(Bytes(p), p.size()).Encrypt(d.data(), d.size()); }},
    {"rar15", 15, [](const std::string& p) -> std::unique_ptr<DataCipher> { return std::make_unique<unrar::Rar15Cipher>(Bytes(p), p.size()); },
     [](const std::string& p, std::vector<uint8_t>& d) { unrar::Rar15Cipher(Bytes(p), p.size()).Decrypt(d.data(), d.size()); }},
    {"rar20", 20, [](const std::string& p) -> std::unique_ptr<DataCipher> { return std::make_unique<unrar::Rar20Cipher>(Bytes(p), p.size()); },
     [](const std::string& p, std::vector<uint8_t>& d) { unrar::Rar20Cipher(Bytes(p), p.size()).Encrypt(d.data(), d.size()); }},
};

std::vector<uint8_t> Sample(std::size_t size) {
  std::vector<uint8_t> data(size);
  // The low byte of i * 31 repeats every 256 bytes; adding i >> 7 makes successive stretches
  // differ, so byte 0 is 0 and byte 256 is 2.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 31 + (i >> 7));
  return data;
}

// The last one is 134 bytes long, past the 127 that the 2.0 cipher uses.
const std::string kPasswords[] = {"p", "password", std::string(130, 'x') + "tail"};

TEST(OldCiphers, DecryptInAnyPiecesUndoesEncrypt) {
  for (const Scheme& scheme : kSchemes) {
    for (const std::string& password : kPasswords) {
      SCOPED_TRACE(std::string(scheme.label) + " password of " + std::to_string(password.size()));
      const std::vector<uint8_t> plain = Sample(4096);
      std::vector<uint8_t> data = plain;
      scheme.encrypt(password, data);
      // Without this, a cipher that did nothing would pass the round trip.
      EXPECT_NE(data, plain);
      auto cipher = scheme.decrypter(password);
      const std::size_t block = cipher->BlockSize();
      std::size_t at = 0;
      // Pieces grow as 1, 4, 13, 40, 121 and so on, each rounded up to whole blocks: with 16-byte
      // blocks they are 16, 16, 16, 48, 128. One cipher object handles them all, so its state has
      // to carry over from piece to piece.
      for (std::size_t piece = 1; at < data.size(); piece = piece * 3 + 1) {
        const std::size_t n = std::min(data.size() - at, (piece + block - 1) / block * block);
        cipher->Decrypt(data.data() + at, n);
        at += n;
      }
      EXPECT_EQ(data, plain);
    }
  }
}

// The 2.0 cipher takes 127 password bytes and no more.
TEST(OldCiphers, Rar20IgnoresPasswordBytesPast127) {
  const std::string base(127, 'k');
  std::vector<uint8_t> a = Sample(64), b = Sample(64), c = Sample(64);
  unrar::Rar20Cipher(Bytes(base), base.size()).Encrypt(a.data(), a.size());
  const std::string longer = base + "zz";
  unrar::Rar20Cipher(Bytes(longer), longer.size()).Encrypt(b.data(), b.size());
  // One byte short of the limit has to change the output, which shows that the 127th byte still
  // counts.
  const std::string shorter(126, 'k');
  unrar::Rar20Cipher(Bytes(shorter), shorter.size()).Encrypt(c.data(), c.size());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// Low byte first, as the archive's header fields need: 0x8004 is written as 04 80.
void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
std::string Block(uint8_t type, unsigned flags, const std::string& fields) {
  std::string body;
  body += static_cast<char>(type);
  Put16(body, flags);
  // The size covers the whole header: two bytes of CRC, one of type, two of flags, two for the
  // size itself, then the fields. A block without fields has size 7.
  Put16(body, static_cast<unsigned>(fields.size() + 7));
  body += fields;
  std::string out;
  // The checksum is the low half of a CRC-32 over everything after it, so the body has to be
  // complete before this is computed.
  Put16(out, crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())) & 0xFFFF);
  return out + body;
}

// One stored, encrypted entry of unpack version `version`.
std::string Archive(unsigned version, const std::vector<uint8_t>& plain, const std::vector<uint8_t>& packed) {
  std::string fields;
  // The packed size may be larger than the plain one because of block padding; the plain size,
  // written next, tells the reader where the real data ends.
  Put32(fields, static_cast<uint32_t>(packed.size()));
  Put32(fields, static_cast<uint32_t>(plain.size()));
  fields += '\0';  // MS-DOS
  // Taken over the plain data, so it matches only after correct decryption.
  Put32(fields, static_cast<uint32_t>(crc32(0, plain.data(), static_cast<uInt>(plain.size()))));
  Put32(fields, 0x5A210000);  // a valid DOS time
  fields += static_cast<char>(version);
  fields += '\x30';  // stored
  // The length of the name "f.bin", which has to change along with it.
  Put16(fields, 5);
  Put32(fields, 0x20);
  fields += "f.bin";
  // The marker ends in a zero byte, so its length is given explicitly. The packed data must follow
  // its header directly, before the end block.
  return std::string("Rar!\x1a\x07\x00", 7) + Block(0x73, 0, std::string(6, '\0')) +
         Block(0x74, 0x8004, fields) + std::string(packed.begin(), packed.end()) + Block(0x7B, 0x4000, "");
}

TEST(OldCiphers, UnarDecryptsWhatTheyEncrypt) {
#ifdef _WIN32
  GTEST_SKIP() << "unar is not run under Wine; the Linux build checks the ciphers against it";
#endif
  if (std::system("command -v unar >/dev/null 2>&1") != 0) GTEST_SKIP() << "unar not installed";
  for (const Scheme& scheme : kSchemes) {
    for (const std::string& password : kPasswords) {
      SCOPED_TRACE(std::string(scheme.label) + " password of " + std::to_string(password.size()));
      test_support::TempDir tmp;
      // Gives 1001, 1008 and 1134 bytes. The second is already a multiple of 16 and the others
      // need padding, so both situations are covered.
      const std::vector<uint8_t> plain = Sample(1000 + password.size());
      std::vector<uint8_t> packed = plain;
      packed.resize((packed.size() + 15) / 16 * 16);  // the 2.0 cipher's whole blocks
      scheme.encrypt(password, packed);
      // The temporary stream is closed at the end of the statement, before unar reads the file.
      std::ofstream(tmp / "a.rar", std::ios::binary) << Archive(scheme.version, plain, packed);
      // Single quotes suffice because none of the passwords contains one. -D keeps unar from
      // making an enclosing folder, so the file is found directly under out.
      const std::string cmd = "unar -q -f -D -p '" + password + "' -o '" + (tmp / "out") + "' '" + (tmp / "a.rar") +
                              "' >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
      std::ifstream in(tmp / "out/f.bin", std::ios::binary);
      // The extra parentheses keep this from being parsed as a function declaration.
      const std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(got, plain);
    }
  }
}

}  // namespace
