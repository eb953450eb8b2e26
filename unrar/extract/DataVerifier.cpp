#include "DataVerifier.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace unrar {

DataVerifier::DataVerifier(const EntryHeader& header)
    : kind_(header.hashKind),
      expectedSize_(header.unpackedSize),
      expectedCrc_(header.crc32),
      expectedBlake_(header.blake2sp) {
  crc_ = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
  if (kind_ == HashKind::Blake2sp) blake2sp_init(&blake_, BLAKE2S_OUTBYTES);
}

bool DataVerifier::Add(const void* data, std::size_t size) {
  if (size == 0) return true;
  if (size > expectedSize_ - std::min(count_, expectedSize_)) return false;
  count_ += size;
  const auto* bytes = static_cast<const Bytef*>(data);
  // zlib takes uInt lengths; feed large blocks in pieces.
  for (std::size_t done = 0; done < size;) {
    const std::size_t piece = std::min<std::size_t>(size - done, 1u << 30);
    if (kind_ == HashKind::Crc32) crc_ = static_cast<uint32_t>(crc32(crc_, bytes + done, static_cast<uInt>(piece)));
    if (kind_ == HashKind::Blake2sp) blake2sp_update(&blake_, bytes + done, piece);
    done += piece;
  }
  return true;
}

bool DataVerifier::HashMatches() const {
  switch (kind_) {
    case HashKind::None:
      return true;
    case HashKind::Crc32:
      return crc_ == expectedCrc_;
    case HashKind::Blake2sp: {
      blake2sp_state copy = blake_;
      uint8_t out[BLAKE2S_OUTBYTES];
      blake2sp_final(&copy, out, sizeof out);
      return std::memcmp(out, expectedBlake_.data(), sizeof out) == 0;
    }
  }
  return false;
}

}  // namespace unrar
