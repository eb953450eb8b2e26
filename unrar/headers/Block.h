// One block of a volume as a format reader hands it to the walker.
//
// A file block is one part of an entry: an entry split across volumes comes
// as several file blocks, which the walker merges. The entry record is reused
// from block to block so walking does not allocate per entry.
#pragma once

#include <cstdint>
#include <string>

#include "EntryHeader.h"

namespace unrar {

enum class BlockKind {
  File,     // entry (part); entry.packedSize is this part's data size
  Service,  // comment, recovery record, quick open, ACL, streams, old subblocks...
  End,      // end of this volume
};

struct Block {
  BlockKind kind = BlockKind::Service;
  EntryHeader entry;           // for File blocks
  std::string serviceName;     // for named service blocks ("CMT", "RR", ...)
  uint64_t headerOffset = 0;   // where the block starts in the volume
  uint64_t dataOffset = 0;     // first byte after the header
  uint64_t dataSize = 0;
  bool splitBefore = false;    // data continues from the previous volume
  bool splitAfter = false;     // data continues in the next volume
  bool dataStored = false;     // service data kept uncompressed (comments)
  bool moreVolumes = false;    // End block: this is not the last volume
};

}  // namespace unrar
