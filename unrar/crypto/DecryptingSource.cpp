#include "DecryptingSource.h"

#include <algorithm>
#include <cstring>

#include "SecretBytes.h"

namespace unrar {

DecryptingSource::DecryptingSource(std::unique_ptr<PackedSource> raw, std::unique_ptr<AesCbc> cipher, uint64_t limit)
    : raw_(std::move(raw)), cipher_(std::move(cipher)), buffer_(new uint8_t[kBuffer]), left_(limit) {}

DecryptingSource::~DecryptingSource() { Wipe(buffer_.get(), kBuffer); }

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

// A large read with nothing buffered goes straight into the caller's buffer
// and is decrypted there, sparing a copy of every byte.
long DecryptingSource::ReadDirect(uint8_t* destination, std::size_t capacity) {
  const long got = raw_->Read(destination, capacity / AesCbc::kBlock * AesCbc::kBlock);
  if (got <= 0) {
    if (got == 0) rawEnded_ = true;
    return got;
  }
  const std::size_t whole = static_cast<std::size_t>(got) / AesCbc::kBlock * AesCbc::kBlock;
  const std::size_t tail = static_cast<std::size_t>(got) - whole;
  std::memcpy(buffer_.get(), destination + whole, tail);  // finished by the next refill
  start_ = ready_ = 0;
  filled_ = tail;
  cipher_->Decrypt(destination, whole);
  const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(whole, left_));
  left_ -= count;
  return static_cast<long>(count);
}

long DecryptingSource::Read(uint8_t* destination, std::size_t capacity) {
  capacity = static_cast<std::size_t>(std::min<uint64_t>(capacity, left_));
  if (capacity == 0) return 0;
  if (start_ == ready_ && filled_ == ready_ && !rawEnded_ && capacity >= kDirect) {
    const long got = ReadDirect(destination, capacity);
    if (got != 0) return got;
  }
  while (start_ == ready_) {
    if (rawEnded_ && filled_ - ready_ < AesCbc::kBlock) return 0;
    const long got = Refill();
    if (got < 0) return got;
    if (got == 0 && rawEnded_) return 0;
  }
  const std::size_t count = std::min(capacity, ready_ - start_);
  std::memcpy(destination, buffer_.get() + start_, count);
  start_ += count;
  left_ -= count;
  return static_cast<long>(count);
}

}  // namespace unrar
