/*
 * Derives one archive's keys in the constructor, then turns plain headers and entry data into the
 * bytes that are stored. Outside RAR 2.0 mode, SealData() and Rar5EntryRecord() both read
 * m_entryIv, so BeginEntry() has to come before the pair and not between them.
 */
#include "Sealer.h"

#include "Bytes.h"
#include "crypto/AesCbc.h"
#include "crypto/ChecksumMac.h"
#include "crypto/Digests.h"
#include "crypto/Rar20Cipher.h"
#include "crypto/SecretBytes.h"

namespace rarwriter {

Sealer::Sealer(Format format, const std::string& password, Random& random, bool macChecksums, bool rar20)
    : m_format(format), m_random(random), m_mac(macChecksums) {
  // RAR 2.0 mode leaves the salt, AES keys and IV unset; the kept password is what later makes
  // SealData() choose the old cipher.
  if (rar20) {
    m_password.Assign(password.data(), password.size());
    return;
  }
  const unrar::SecretBytes secret(password.data(), password.size());
  m_salt = m_random.Bytes(format == Format::Rar5 ? 16 : 8);
  const auto* salt = reinterpret_cast<const uint8_t*>(m_salt.data());
  if (format == Format::Rar5) {
    unrar::DeriveRar5Keys(secret, salt, kLog2Rounds, m_rar5);
    uint8_t digest[unrar::kSha256Size];
    unrar::Sha256(m_rar5.check, 8, digest);
    m_check.assign(reinterpret_cast<const char*>(m_rar5.check), 8);
    // The first four bytes of the check value's SHA-256 follow it, so a reader can tell a damaged
    // check value from a wrong password.
    m_check.append(reinterpret_cast<const char*>(digest), 4);
  } else {
    unrar::DeriveRar3Keys(secret, salt, m_salt.size(), m_rar3);
  }
  BeginEntry();
}

Sealer::~Sealer() { unrar::Wipe(m_check.data(), m_check.size()); }

std::string Sealer::Rar5HeaderFields() const {
  std::string out;
  PutByte(out, kLog2Rounds);
  return out + m_salt + m_check;
}

std::string Sealer::Rar5EntryRecord(bool lastPart) const {
  std::string out;
  PutVint(out, 0);  // AES-256
  PutVint(out, 0x0001 | (m_mac && lastPart ? 0x0002 : 0));  // check value present; checksums as MACs
  PutByte(out, kLog2Rounds);
  return out + m_salt + m_entryIv + m_check;
}

void Sealer::BeginEntry() { m_entryIv = m_random.Bytes(16); }

std::string Sealer::SealData(std::string_view plain) const {
  std::string out(plain);
  // Rounds up to whole blocks: 17 bytes become 32, 16 stay 16 and 0 stays 0. Nothing marks the
  // padding, so the plain size must be recorded elsewhere.
  out.resize((out.size() + 15) / 16 * 16, '\0');
  if (!m_password.Empty()) {
    unrar::Rar20Cipher(m_password.Data(), m_password.Size()).Encrypt(reinterpret_cast<uint8_t*>(out.data()), out.size());
    return out;
  }
  // The CBC chain restarts on every call, so data meant as one stream has to arrive in one piece.
  unrar::AesCbc aes;
  if (m_format == Format::Rar5) {
    aes.Start(m_rar5.key.data(), 32, reinterpret_cast<const uint8_t*>(m_entryIv.data()));
  } else {
    aes.Start(m_rar3.key.data(), 16, m_rar3.iv.data());
  }
  aes.Encrypt(reinterpret_cast<uint8_t*>(out.data()), out.size());
  return out;
}

std::string Sealer::SealHeader(std::string_view header) const {
  std::string lead;
  unrar::AesCbc aes;
  if (m_format == Format::Rar5) {
    // Each RAR 5.0 header draws its own IV, which advances the shared generator even though this
    // method is const.
    lead = m_random.Bytes(16);
    aes.Start(m_rar5.key.data(), 32, reinterpret_cast<const uint8_t*>(lead.data()));
  } else {
    lead = m_salt;
    aes.Start(m_rar3.key.data(), 16, m_rar3.iv.data());
  }
  std::string body(header);
  body.resize((body.size() + 15) / 16 * 16, '\0');
  aes.Encrypt(reinterpret_cast<uint8_t*>(body.data()), body.size());
  return lead + body;
}

size_t Sealer::SealedHeaderSize(Format format, size_t headerSize) {
  return (format == Format::Rar5 ? 16 : 8) + (headerSize + 15) / 16 * 16;
}

uint32_t Sealer::CrcAsStored(uint32_t crc) const {
  return MacChecksums() ? unrar::Crc32AsMac(m_rar5.hashKey.data(), crc) : crc;
}

void Sealer::Blake2AsStored(const uint8_t digest[32], uint8_t out[32]) const {
  if (MacChecksums()) unrar::Blake2spAsMac(m_rar5.hashKey.data(), digest, out);
  else std::memcpy(out, digest, 32);
}

}  // namespace rarwriter
