// Real encryption for the writer, once a password is given: the keys of one
// archive, the bytes of its encryption records, and the sealing of headers
// and data in either format.
//
// One salt serves the whole archive (headers and every entry): deriving a key
// is slow on purpose, and readers must cope with shared salts anyway. Each
// RAR 5.0 entry gets an IV of its own; RAR 3.x/4.x takes its IV from the salt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Entry.h"
#include "Random.h"
#include "crypto/KeyDerivation.h"
#include "crypto/SecretBytes.h"

namespace rarwriter {

class Sealer {
 public:
  // macChecksums: RAR 5.0 entries store MACs in place of their checksums.
  // rar20: RAR4 entry data under the RAR 2.0 cipher instead of AES (no salt,
  // no sealed headers).
  Sealer(Format format, const std::string& password, Random& random, bool macChecksums, bool rar20 = false);
  ~Sealer();
  Sealer(const Sealer&) = delete;
  Sealer& operator=(const Sealer&) = delete;

  static constexpr unsigned kLog2Rounds = 15;  // the format's default

  // RAR 5.0 archive encryption header fields after the flags: n, salt, check value.
  std::string Rar5HeaderFields() const;
  // RAR 5.0 file encryption record payload (version .. check value) for the
  // entry being added. Only the last part's checksums are MACs.
  std::string Rar5EntryRecord(bool lastPart) const;
  const std::string& Salt() const { return m_salt; }  // RAR4 entries' 8-byte salt (none for RAR 2.0)

  // Picks the next entry's IV; the data and the record then agree.
  void BeginEntry();
  // Pads to whole 16-byte blocks and encrypts.
  std::string SealData(std::string_view plain) const;
  // The encrypted stand-in for a header: IV or salt, then the padded ciphertext.
  std::string SealHeader(std::string_view header) const;
  static size_t SealedHeaderSize(Format format, size_t headerSize);

  bool MacChecksums() const { return m_format == Format::Rar5 && m_mac; }
  uint32_t CrcAsStored(uint32_t crc) const;
  void Blake2AsStored(const uint8_t digest[32], uint8_t out[32]) const;

 private:
  Format m_format;
  Random& m_random;
  bool m_mac;
  unrar::SecretBytes m_password;  // RAR 2.0: its cipher starts from the password for every entry
  std::string m_salt;  // 16 bytes (RAR5) or 8 (RAR4)
  unrar::Rar5Keys m_rar5;
  unrar::Rar3Keys m_rar3;
  std::string m_check;  // RAR5: 12 stored bytes
  std::string m_entryIv;
};

}  // namespace rarwriter
