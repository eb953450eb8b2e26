#include "DecryptingSource.h"

#include <string.h>

#include <algorithm>
#include <cstring>

namespace unrar {

DecryptingSource::DecryptingSource(std::unique_ptr<PackedSource> raw, std::unique_ptr<AesCbc> cipher)
    : raw_(std::move(raw)), cipher_(std::move(cipher)), buffer_(new uint8_t[kBuffer]) {}

DecryptingSource::~DecryptingSource() { explicit_bzero(buffer_.get(), kBuffer); }

// Moves the undecrypted tail to the front, reads until a whole block is
// there or the raw data ends, and decrypts every whole block read.
long DecryptingSource::Refill() {
  const std::size_t tail = filled_ - ready_;
  std::memmove(buffer_.get(), buffer_.get() + ready_, tail);
  start_ = ready_ = 0;
  filled_ = tail;
  while (!rawEnded_ && filled_ < kBuffer) {
    const long got = raw_->Read(buffer_.get() + filled_, kBuffer - filled_);
    if (got < 0) return got;
    if (got == 0) {
      rawEnded_ = true;
      break;
    }
    filled_ += static_cast<std::size_t>(got);
    if (filled_ >= AesCbc::kBlock && filled_ >= kBuffer / 2) break;  // enough for one pass
  }
  ready_ = filled_ / AesCbc::kBlock * AesCbc::kBlock;
  cipher_->Decrypt(buffer_.get(), ready_);
  return static_cast<long>(ready_);
}

long DecryptingSource::Read(uint8_t* destination, std::size_t capacity) {
  if (capacity == 0) return 0;
  while (start_ == ready_) {
    if (rawEnded_ && filled_ - ready_ < AesCbc::kBlock) return 0;
    const long got = Refill();
    if (got < 0) return got;
    if (got == 0 && rawEnded_) return 0;
  }
  const std::size_t count = std::min(capacity, ready_ - start_);
  std::memcpy(destination, buffer_.get() + start_, count);
  start_ += count;
  return static_cast<long>(count);
}

}  // namespace unrar
