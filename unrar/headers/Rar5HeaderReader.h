// Blocks of RAR 5.0 volumes.
//
// Checks every header's CRC32 and refuses headers above 2 MiB (the format
// allows at most a 3-byte size). Reads the file header extras the listing
// needs: encryption, BLAKE2sp hash, precise times, version and redirection.
// Encrypted headers (an archive encryption header first) are read once a
// key ring is given: each is an IV and the AES-256-CBC ciphertext of the
// header, padded to 16 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "ByteCursor.h"
#include "FormatReader.h"
#include "crypto/AesCbc.h"
#include "crypto/SecretBytes.h"

namespace unrar {

class Rar5HeaderReader final : public FormatReader {
public:
  explicit Rar5HeaderReader(VolumeFile& file) : file_(file) {}

  int ReadArchiveHeader(ArchiveInfo& info) override;
  int Unlock(KeyRing& keys, ArchiveInfo& info) override;
  int ReadBlock(Block& block) override;

private:
  struct Common {
    uint64_t type = 0;
    uint64_t flags = 0;
    uint64_t extraSize = 0;
    uint64_t dataSize = 0;
  };

  int ReadHeader(Common& common, uint64_t& headerEnd);
  int ReadPlainHeader(uint64_t offset, uint64_t& headerEnd);
  int ReadEncryptedHeader(uint64_t offset, uint64_t& headerEnd);
  int ParseCommon(Common& common);
  int ParseMainHeader(const Common& common, uint64_t headerEnd, ArchiveInfo& info);
  int ParseFileHeader(ByteCursor& fields, ByteCursor& extra, const Common& common, Block& block);
  void ParseFileExtras(ByteCursor& extra, EntryHeader& entry);

  VolumeFile& file_;
  std::vector<uint8_t> header_;  // body of the current header (type .. end of extra area)
  size_t fieldsStart_ = 0;       // offset in header_ after the common fields

  // Archive encryption header, when there is one.
  uint8_t headerSalt_[16] = {};
  unsigned headerLog2Rounds_ = 0;
  bool headerHasCheck_ = false;
  uint8_t headerCheck_[12] = {};
  uint64_t encryptedStart_ = 0;  // the first encrypted header
  bool unlocked_ = false;
  WipedArray<32> headerKey_;
  AesCbc cipher_;
  std::vector<uint8_t> sealed_;  // ciphertext of the current header
};

}  // namespace unrar
