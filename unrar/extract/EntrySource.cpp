/*
 * Builds the reader for an entry's packed bytes: a PartStream over its parts, wrapped in a
 * DecryptingSource when the entry is encrypted.
 */
#include "EntrySource.h"

#include "stream/PartStream.h"
#include "stream/DecryptingSource.h"
#include "crypto/EntryUnlocker.h"
#include "RarLibrary.h"

namespace unrar {

std::unique_ptr<PackedSource> OpenEntrySource(const EntryHeader& header, VolumeReader& volumes, EntryKeys* keys,
                                              int& result) {
  if (header.encrypted && (keys == nullptr || !keys->cipher)) {
    result = RAR_MISSING_PASSWORD;
    return nullptr;
  }
  if (header.continuedBefore || header.continuedAfter) {
    result = RAR_MISSING_VOLUME;
    return nullptr;
  }
  result = RAR_SUCCESS;
  auto raw = std::make_unique<PartStream>(volumes, header.parts);
  if (!header.encrypted) return raw;
  // Stored data is padded to whole AES blocks; the padding is not the entry's.
  const uint64_t limit = header.method == 0 ? header.unpackedSize : UINT64_MAX;
  // The cipher is moved out of keys, so keys must be filled again before an encrypted entry is
  // opened another time.
  return std::make_unique<DecryptingSource>(std::move(raw), std::move(keys->cipher), limit);
}

}  // namespace unrar
