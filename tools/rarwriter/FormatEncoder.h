// The bytes of each block for one format. The writer decides what goes where
// (volumes, splitting, trailers); an encoder only turns fields into a header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ArchiveOptions.h"
#include "Checksum.h"
#include "Entry.h"
#include "Random.h"

namespace rarwriter {

// The piece of an entry's data that follows one header.
struct DataPart {
  uint64_t packedSize = 0;    // bytes in this block's data area
  uint64_t unpackedSize = 0;  // the whole entry
  uint32_t crc = 0;           // this part's CRC (non-last parts) or the whole entry's
  std::optional<Blake2Digest> blake2;
  bool fromPrevious = false;
  bool toNext = false;
  bool solid = false;
  bool compressed = false;  // RAR 2.9 LZ data (RAR4 only), else stored
  uint64_t compression = 0;  // RAR5 compression-info bits besides solid (0: stored)
};

struct VolumeInfo {
  bool isVolume = false;
  unsigned index = 0;  // 0 = first volume
};

class FormatEncoder {
 public:
  virtual ~FormatEncoder() = default;

  virtual std::string Signature() const = 0;
  // RAR5 archive encryption header (type 4); empty for RAR4.
  virtual std::string EncryptionHeader() const = 0;
  // Locator offsets are RAR5-only and are patched in once known.
  virtual std::string MainHeader(const VolumeInfo& volume, uint64_t quickOpenOffset,
                                 uint64_t recoveryOffset) const = 0;
  virtual bool FileHeader(const Entry& entry, const DataPart& part, std::string& out,
                          std::string& error) const = 0;
  virtual bool ServiceHeader(const ServiceBlock& block, const DataPart& part, std::string& out,
                             std::string& error) const = 0;
  virtual std::string EndHeader(const VolumeInfo& volume, bool lastVolume,
                                uint32_t volumeCrc) const = 0;
  // The stand-in for a header once headers are encrypted.
  virtual std::string Conceal(std::string_view header) const = 0;
  virtual size_t ConcealedSize(size_t headerSize) const = 0;
  virtual bool ConcealsMainHeader() const = 0;
};

}  // namespace rarwriter
