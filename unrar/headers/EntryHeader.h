// One archive entry as the header reader sees it, format-neutral.
//
// The header reader is the authority on entries: names, sizes, checksums,
// link targets and flags come from here, never from the decoder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/EntryCipher.h"
#include "stream/DataPart.h"
#include "verify/DataChecks.h"

namespace unrar {

enum class EntryKind {
  File,
  Directory,
  Symlink,   // target in linkTarget (RAR5) or in the entry's data (RAR 1.5-4.x)
  Hardlink,  // target in linkTarget, a path inside the archive
  FileCopy,  // RAR5: same content as the earlier entry named in linkTarget; no data of its own
  Other,     // anything else the archive can describe (junction, device...)
};

struct EntryHeader {
  std::string name;            // UTF-8, '/' separated, exactly as stored otherwise (not sanitised)
  uint64_t packedSize = 0;     // sum over all volume parts
  uint64_t unpackedSize = 0;
  bool sizeUnknown = false;    // the archiver did not know it (data from a pipe); unpackedSize means nothing
  EntryKind kind = EntryKind::File;
  std::string linkTarget;      // UTF-8, where the header itself carries it

  // Every checksum the header stores; an entry may have both, and each must hold.
  bool hasCrc32 = false;
  uint32_t crc32 = 0;                  // of the whole unpacked data (last part's CRC for split entries)
  bool hasBlake2sp = false;
  std::array<uint8_t, 32> blake2sp{};

  bool encrypted = false;       // the data is encrypted
  EntryCipher cipher;           // when encrypted
  bool solid = false;           // decoding depends on previous entries
  bool continuedBefore = false; // only set on an entry whose first part is missing
  bool continuedAfter = false;  // only set when a later part could not be found

  // The packed data, part by part; empty when the entry has none.
  // Refilled for every entry, so it keeps its capacity and costs a walk nothing.
  std::vector<DataPart> parts;

  int format = 0;        // 4 for RAR 1.5-4.x, 5 for RAR 5.0
  unsigned hostOs = 0;   // as stored
  unsigned method = 0;   // 0 stored, 1..5 compressed
  unsigned unpVersion = 0;  // RAR 1.5-4.x "version needed"; 0 for RAR5
  unsigned algorithm = 0;   // RAR5 compression-info algorithm version (0 = RAR 5.0); 0 for RAR4
  uint64_t windowSize = 0;  // dictionary size the header declares, in bytes (0 for directories)
  uint32_t attributes = 0;  // as stored (Windows attributes or Unix st_mode)
  uint32_t mode = 0;        // Unix st_mode derived from host and attributes (type and permission bits)
  std::optional<int64_t> mtime;  // seconds since 1970, UTC
};

// What the entry's unpacked data is held to.
inline DataChecks ChecksOf(const EntryHeader& header) {
  DataChecks checks;
  checks.size = header.unpackedSize;
  checks.sizeKnown = !header.sizeUnknown;
  checks.hasCrc32 = header.hasCrc32;
  checks.crc32 = header.crc32;
  checks.hasBlake2sp = header.hasBlake2sp;
  checks.blake2sp = header.blake2sp;
  return checks;
}

}  // namespace unrar
