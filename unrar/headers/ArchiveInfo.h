// What a volume's archive header says about the archive as a whole.
#pragma once

#include <cstdint>

namespace unrar {

// Where an archive comment lies inside the volume, if there is one.
struct CommentLocation {
  bool present = false;   // the archive says it has a comment
  bool stored = false;    // kept uncompressed, so it can be copied as is
  uint64_t offset = 0;    // file offset of the comment bytes
  uint64_t size = 0;
  // An old-style comment packed by the RAR 1.5 or 2.0 method (RAR 1.5-2.x):
  // its own stream of `size` bytes, decoding to unpackedSize bytes whose
  // CRC32 has `check` for its low 16 bits.
  unsigned unpVersion = 0;  // 0 for any other comment
  uint64_t unpackedSize = 0;
  uint16_t check = 0;
};

struct ArchiveInfo {
  int format = 0;              // 4 for RAR 1.5-4.x, 5 for RAR 5.0
  uint64_t signatureOffset = 0;  // non-zero for self-extracting archives
  bool volume = false;         // part of a multi-volume set
  bool firstVolume = false;    // known to be the first volume (RAR4 3.0+, RAR5 without a number)
  bool newNaming = false;      // name.partN.rar rather than name.rar, name.r00, ...
  uint64_t volumeNumber = 0;   // 0 for the first volume; only known for RAR5
  bool solid = false;
  bool locked = false;
  bool recovery = false;
  bool encryptedHeaders = false;
  CommentLocation comment;
};

}  // namespace unrar
