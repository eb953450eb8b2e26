/*
 * Counts and hashes unpacked bytes piece by piece, then compares the results with the header's
 * values. BeginAdd refuses an oversized piece before changing any state; EndAdd completes the
 * BLAKE2sp work it started. Ask HashMatches only after the last EndAdd.
 */
#include "DataVerifier.h"

#include <algorithm>
#include <cstring>

#include "Crc32.h"
#include "crypto/ChecksumMac.h"
#include "crypto/SecretBytes.h"

namespace unrar {

DataVerifier::DataVerifier(const DataChecks& checks, const uint8_t* macKey)
    : crcWanted_(checks.hasCrc32),
      sizeKnown_(checks.sizeKnown),
      expectedSize_(checks.size),
      expectedCrc_(checks.crc32),
      expectedBlake_(checks.blake2sp) {
  crc_ = 0;  // the CRC of no bytes
  if (checks.hasBlake2sp) blake_ = std::make_unique<Blake2sp>();
  if (macKey != nullptr) {
    mac_ = true;
    std::memcpy(macKey_.data(), macKey, macKey_.size());
  }
}

DataVerifier::~DataVerifier() { Wipe(macKey_.data(), macKey_.size()); }

bool DataVerifier::BeginAdd(const void* data, std::size_t size) {
  if (size == 0) return true;
  // Comparing with the room left avoids the wrap that count_ + size could suffer. With 10 expected
  // and 8 counted, 3 more bytes exceed the remaining 2.
  if (sizeKnown_ && size > expectedSize_ - std::min(count_, expectedSize_)) return false;
  count_ += size;
  if (crcWanted_) crc_ = Crc32::Update(crc_, data, size);
  if (blake_) blake_->Start(static_cast<const uint8_t*>(data), size);
  return true;
}

void DataVerifier::EndAdd() {
  if (blake_) blake_->Finish();
}

bool DataVerifier::HashMatches() const {
  // The MAC is made for this comparison only; crc_ stays a plain running CRC.
  if (crcWanted_ && (mac_ ? Crc32AsMac(macKey_.data(), crc_) : crc_) != expectedCrc_) return false;
  if (blake_) {
    const std::array<uint8_t, BLAKE2S_OUTBYTES> digest = blake_->Digest();
    uint8_t out[BLAKE2S_OUTBYTES];
    std::memcpy(out, digest.data(), sizeof out);
    if (mac_) Blake2spAsMac(macKey_.data(), digest.data(), out);
    if (std::memcmp(out, expectedBlake_.data(), sizeof out) != 0) return false;
  }
  return true;
}

}  // namespace unrar
