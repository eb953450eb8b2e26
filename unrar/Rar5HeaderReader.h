// Blocks of RAR 5.0 volumes.
//
// Checks every header's CRC32 and refuses headers above 2 MiB (the format
// allows at most a 3-byte size). Reads the file header extras the listing
// needs: encryption, BLAKE2sp hash, precise times, version and redirection.
// Does not decrypt anything: an archive encryption header ends the open.
#pragma once

#include <cstdint>
#include <vector>

#include "ByteCursor.h"
#include "FormatReader.h"

namespace unrar {

class Rar5HeaderReader final : public FormatReader {
public:
  explicit Rar5HeaderReader(VolumeFile& file) : file_(file) {}

  int ReadArchiveHeader(ArchiveInfo& info) override;
  int ReadBlock(Block& block) override;

private:
  struct Common {
    uint64_t type = 0;
    uint64_t flags = 0;
    uint64_t extraSize = 0;
    uint64_t dataSize = 0;
  };

  int ReadHeader(Common& common, uint64_t& headerEnd);
  int ParseFileHeader(ByteCursor& fields, ByteCursor& extra, const Common& common, Block& block);
  void ParseFileExtras(ByteCursor& extra, EntryHeader& entry);

  VolumeFile& file_;
  std::vector<uint8_t> header_;  // body of the current header (type .. end of extra area)
  size_t fieldsStart_ = 0;       // offset in header_ after the common fields
};

}  // namespace unrar
