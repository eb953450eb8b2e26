// What the properties window shows of an archive: the module's account of
// it as a whole (RAR_ARCHIVE_* flags, its comment) and what its entries add
// up to.
#pragma once

#include <cstdint>
#include <string>

struct ArchiveProperties {
  unsigned flags = 0;     // RAR_ARCHIVE_*
  std::string comment;    // UTF-8 as the module gives it; empty when there is none
  int entries = 0;
  int folders = 0;
  int encryptedEntries = 0;
  uint64_t packedBytes = 0;
  uint64_t unpackedBytes = 0;
};
