// Archive-wide choices: format, defaults for entries, volume splitting, the
// recognise-only features (written as flags and blocks) and damage knobs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Entry.h"

namespace rarwriter {

enum class VolumeNaming {
  Parts,  // name.part1.rar, name.part2.rar ... (RAR4 sets MHD_NEWNUMBERING)
  Old,    // name.rar, name.r00, name.r01 ...
};

struct ArchiveOptions {
  Format format = Format::Rar5;
  Host host = Host::Unix;
  uint32_t mtime = 1700000000;
  HashKind hash = HashKind::Crc32;
  char rar4Separator = '\\';

  // Volumes: 0 = one archive. Otherwise no volume grows past volumeSize bytes
  // (except when a single header does not fit into an empty volume); an entry
  // is split wherever its header and one data byte still fit. Measured with
  // libarchive 3.6.2: it reads a RAR4 set only if every volume end falls inside
  // an entry's data, and a RAR5 set only if the last volume is over ~512 bytes.
  uint64_t volumeSize = 0;
  VolumeNaming naming = VolumeNaming::Parts;
  int partDigits = 1;

  // File data through the format's LZ coder instead of stored (RAR 2.9's
  // for RAR4, RAR 5.0's for RAR5); with `solid`, one stream over all files.
  bool compress = false;
  // RAR4 only: 20 writes RAR 2.0 archives instead (unpack version 20, its LZ
  // coder, and its cipher for real encryption; no encrypted headers).
  unsigned rar4Method = 29;
  // RAR4: files through the PPMd coder instead (an entry may choose either);
  // with `solid` the model carries over unless an entry asks for a new one.
  bool ppmd = false;
  unsigned ppmdOrder = 6;
  unsigned ppmdMemoryMb = 16;
  int ppmdEscape = -1;         // declared by each new model; -1: none (the format's 2)
  bool ppmdEndCommand = true;  // entries end with the end-of-data command

  // Recognise-only features (solid is real when compressing).
  bool solid = false;
  bool locked = false;
  bool encryptedHeaders = false;  // RAR4 flag 0x0080 / RAR5 type-4 header; later headers are noise
  // Real encryption: with a password, "encrypted" entries and encrypted
  // headers are sealed with it (AES-256 / AES-128) instead of being noise.
  std::optional<std::string> password;
  bool macChecksums = true;       // RAR5: encrypted entries store MACs of their checksums
  bool encryptEveryFile = false;  // with a password: every file entry, as archivers do
  bool recoveryRecord = false;    // flag + "RR" block at the end of each volume
  bool quickOpen = false;         // RAR5 "QO" block + locator; RAR4 "QO" subblock
  std::optional<std::string> comment;     // "CMT" service block after the main header
  std::optional<std::string> oldComment;  // RAR4: RAR 2.x comment inside the main header
  uint64_t sfxSize = 0;  // "MZ" + junk before the signature (libarchive looks past 64 KiB only)

  // Damage.
  bool endBlock = true;                   // false: archive just stops after the last entry
  std::optional<uint64_t> truncateAt;     // cut the (last) file at this length (never extends)
  bool nextVolumeIsSelf = false;          // last volume says "more follows"; next name links to it
  uint64_t seed = 1;                      // for salts and random "encrypted" bytes
};

}  // namespace rarwriter
