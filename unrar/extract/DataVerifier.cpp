/*
 * Checks an entry's unpacked bytes against its header as they stream past: Add holds the running
 * total to the declared size and feeds the hash the header names, which HashMatches then compares.
 */
#include "DataVerifier.h"

#include <algorithm>
#include <cstring>

#include "Crc32.h"

namespace unrar {

DataVerifier::DataVerifier(const EntryHeader& header)
    : kind_(header.hashKind),
      expectedSize_(header.unpackedSize),
      expectedCrc_(header.crc32),
      expectedBlake_(header.blake2sp) {
  crc_ = 0;  // the CRC of no bytes
  if (kind_ == HashKind::Blake2sp) blake2sp_init(&blake_, BLAKE2S_OUTBYTES);
}

bool DataVerifier::Add(const void* data, std::size_t size) {
  if (size == 0) return true;
  // Tested against what is still allowed, so no sum can overflow: with 10 expected and 8 counted,
  // 3 more are refused, neither counted nor hashed.
  if (size > expectedSize_ - std::min(count_, expectedSize_)) return false;
  count_ += size;
  if (kind_ == HashKind::Crc32) crc_ = Crc32::Update(crc_, data, size);
  if (kind_ == HashKind::Blake2sp) blake2sp_update(&blake_, static_cast<const uint8_t*>(data), size);
  return true;
}

bool DataVerifier::HashMatches() const {
  switch (kind_) {
    case HashKind::None:
      return true;
    case HashKind::Crc32:
      return crc_ == expectedCrc_;
    case HashKind::Blake2sp: {
      // Finalising alters the state, so a copy is spent and Add can go on.
      blake2sp_state copy = blake_;
      uint8_t out[BLAKE2S_OUTBYTES];
      blake2sp_final(&copy, out, sizeof out);
      return std::memcmp(out, expectedBlake_.data(), sizeof out) == 0;
    }
  }
  return false;
}

}  // namespace unrar
