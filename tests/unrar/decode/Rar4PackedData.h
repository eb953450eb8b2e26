// Test-only: the packed data of every entry of a RAR 1.5-4.x archive (or
// volume set), cut out of the files by walking the block headers, so the
// decoder can be tested on real archives without the extract path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/Decoder.h"

namespace tamblo::test {

struct PackedEntry {
  std::string name;
  std::vector<uint8_t> data;  // all parts, in volume order
  uint64_t unpackedSize = 0;
  uint32_t crc32 = 0;         // of the last part, which is the whole file's
  unsigned unpVersion = 0;
  unsigned method = 0;        // 0x30 stored .. 0x35
  uint64_t windowSize = 0;
  bool solid = false;         // the file header's solid flag
  bool archiveSolid = false;  // the main header's, which RAR 1.5 entries go by
  bool first = false;         // the archive's first entry
  bool encrypted = false;
  bool directory = false;
};

// The volumes of the set `first` starts (just `first` when it is not a
// volume): name.partN.rar counting up, or name.rar, name.r00, name.r01...
std::vector<std::string> VolumeSet(const std::string& first);

// Entries in archive order; false when the headers could not be walked.
bool ReadPackedEntries(const std::vector<std::string>& volumes, std::vector<PackedEntry>* entries);

// What a decoder is told about the entry. RAR 1.5 entries are solid by the
// archive's flag, all but the first; later versions by their own.
unrar::DecodeParams DecodeParamsOf(const PackedEntry& e);

}  // namespace tamblo::test
