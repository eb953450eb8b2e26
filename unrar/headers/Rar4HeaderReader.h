// Blocks of RAR 1.5-4.x volumes.
//
// Checks every header's 16-bit CRC, with the two exceptions RAR 1.5/2.x
// archives need: an old-style comment inside the main or a file header lies
// outside the CRC, and old subblocks (0x75-0x79) are taken without one.
// Does not decode comments, recovery records or entry data.
//
// Encrypted headers (main header flag 0x0080) are read once a key ring is
// given: every block after the main header is an 8-byte salt and the
// AES-128-CBC ciphertext of its header, padded to 16 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "FormatReader.h"
#include "crypto/AesCbc.h"

namespace unrar {

class Rar4HeaderReader final : public FormatReader {
public:
  explicit Rar4HeaderReader(VolumeFile& file) : file_(file) {}

  int ReadArchiveHeader(ArchiveInfo& info) override;
  int Unlock(KeyRing& keys, ArchiveInfo& info) override;
  int ReadBlock(Block& block) override;

private:
  int ReadHeaderBytes(uint64_t offset, uint16_t& crc, uint8_t& type, uint16_t& flags, uint16_t& size);
  int ReadEncryptedHeaderBytes(uint64_t offset, uint16_t& crc, uint8_t& type, uint16_t& flags, uint16_t& size);
  bool CrcMatches(uint16_t stored, size_t coveredEnd) const;
  int ParseFileHeader(uint16_t flags, uint16_t size, Block& block);

  VolumeFile& file_;
  std::vector<uint8_t> header_;  // the current header, reused from block to block
  uint64_t headerSpan_ = 0;      // bytes the current header takes in the file (salt and padding included)
  bool archiveSolid_ = false;    // the archive header's solid flag

  KeyRing* keys_ = nullptr;  // set once unlocked
  AesCbc cipher_;
};

}  // namespace unrar
