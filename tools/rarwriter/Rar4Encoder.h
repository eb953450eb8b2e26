// RAR 1.5-4.x blocks: 16-bit CRC, type byte, flags, HEAD_SIZE, fields.
#pragma once

#include "FormatEncoder.h"
#include "Sealer.h"

namespace rarwriter {

class Rar4Encoder final : public FormatEncoder {
 public:
  // The options and random source are kept as references and the sealer as a bare pointer, so all
  // three must outlive the encoder.
  Rar4Encoder(const ArchiveOptions& options, Random& random, const Sealer* sealer = nullptr)
      : m_options(options), m_random(random), m_sealer(sealer) {}

  std::string Signature() const override;
  // With encrypted headers, RarWriter::OpenVolume writes this string right after the signature, so
  // an empty result adds no bytes.
  std::string EncryptionHeader() const override { return {}; }
  std::string MainHeader(const VolumeInfo& volume, uint64_t quickOpenOffset,
                         uint64_t recoveryOffset) const override;
  bool FileHeader(const Entry& entry, const DataPart& part, std::string& out,
                  std::string& error) const override;
  bool ServiceHeader(const ServiceBlock& block, const DataPart& part, std::string& out,
                     std::string& error) const override;
  std::string EndHeader(const VolumeInfo& volume, bool lastVolume,
                        uint32_t volumeCrc) const override;
  std::string Conceal(std::string_view header) const override;
  // Must equal the length Conceal returns, since RarWriter reserves volume room from this number
  // alone.
  size_t ConcealedSize(size_t headerSize) const override;
  // False makes RarWriter::WriteHeader store the main header as plain bytes even when the headers
  // after it are concealed.
  bool ConcealsMainHeader() const override { return false; }

 private:
  struct Fields;
  bool Header(uint8_t type, const Fields& fields, const Forced& forced, std::string& out,
              std::string& error) const;

  const ArchiveOptions& m_options;
  Random& m_random;
  const Sealer* m_sealer;  // null: encryption is noise
};

}  // namespace rarwriter
