// Checks an entry's unpacked bytes against what its header records: the
// unpacked size, and every checksum it stores (DataChecks).
//
// Every byte that leaves the unpacker goes through here, stored or decoded:
// a decoder's bug or a damaged stream must never land on disk as data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Blake2sp.h"
#include "DataChecks.h"

namespace unrar {

class DataVerifier {
public:
  // macKey: the hash key of an encrypted RAR5 entry whose checksums are
  // MACs (null otherwise); what is computed is turned into a MAC before
  // comparing.
  explicit DataVerifier(const DataChecks& checks, const uint8_t* macKey = nullptr);
  ~DataVerifier();
  DataVerifier(const DataVerifier&) = delete;
  DataVerifier& operator=(const DataVerifier&) = delete;

  // False once more bytes arrived than the header declares (unless it says
  // the size is unknown); the bytes that overflow are not taken in.
  bool Add(const void* data, std::size_t size) {
    if (!BeginAdd(data, size)) return false;
    EndAdd();
    return true;
  }
  // Add in two halves: between them the bytes may still be being hashed on
  // other threads (they must stay as they are until EndAdd).
  bool BeginAdd(const void* data, std::size_t size);
  void EndAdd();

  uint64_t Count() const { return count_; }
  bool SizeMatches() const { return !sizeKnown_ || count_ == expectedSize_; }
  bool HashMatches() const;  // every hash the header records matches (true where it records none)
  bool Matches() const { return SizeMatches() && HashMatches(); }

private:
  bool crcWanted_;
  bool sizeKnown_;  // false: the archiver did not know it, any count is the size
  uint64_t expectedSize_;
  uint32_t expectedCrc_;
  std::array<uint8_t, 32> expectedBlake_;
  uint64_t count_ = 0;
  uint32_t crc_ = 0;
  std::unique_ptr<Blake2sp> blake_;  // when the header records that hash
  std::array<uint8_t, 32> macKey_{};
  bool mac_ = false;
};

}  // namespace unrar
