/*
 * Turns away an encrypted entry first, then one still continued in another volume, and otherwise
 * returns a PartStream that refers to the header's own part list.
 */
#include "EntrySource.h"

#include "PartStream.h"
#include "archive/RarLibrary.h"

namespace unrar {

std::unique_ptr<PackedSource> OpenEntrySource(const EntryHeader& header, VolumeReader& volumes, int& result) {
  if (header.encrypted) {
    result = RAR_MISSING_PASSWORD;
    return nullptr;
  }
  if (header.continuedBefore || header.continuedAfter) {
    result = RAR_MISSING_VOLUME;
    return nullptr;
  }
  result = RAR_SUCCESS;
  return std::make_unique<PartStream>(volumes, header.parts);
}

}  // namespace unrar
