#include "DecryptingSource.h"

#include <algorithm>
#include <cstring>

#include "RarLibrary.h"
#include "os/Wipe.h"

namespace unrar {

DecryptingSource::DecryptingSource(std::unique_ptr<PackedSource> raw, std::unique_ptr<DataCipher> cipher, uint64_t limit)
    : raw_(std::move(raw)), cipher_(std::move(cipher)), block_(cipher_->BlockSize()), buffer_(new uint8_t[kBuffer]), left_(limit) {}

DecryptingSource::~DecryptingSource() { Wipe(buffer_.get(), kBuffer); }

// Moves the undecrypted tail to the front, reads until a whole block is
// there or the raw data ends, and decrypts every whole block read.
int DecryptingSource::Refill() {
  const std::size_t tail = filled_ - ready_;
  std::memmove(buffer_.get(), buffer_.get() + ready_, tail);
  start_ = ready_ = 0;
  filled_ = tail;
  while (!rawEnded_ && filled_ < kBuffer) {
    std::size_t got = 0;
    if (const int result = raw_->Read(buffer_.get() + filled_, kBuffer - filled_, got)) return result;
    if (got == 0) {
      rawEnded_ = true;
      break;
    }
    filled_ += got;
    if (filled_ >= block_ && filled_ >= kBuffer / 2) break;  // enough for one pass
  }
  ready_ = filled_ / block_ * block_;
  cipher_->Decrypt(buffer_.get(), ready_);
  return RAR_SUCCESS;
}

// A large read with nothing buffered goes straight into the caller's buffer
// and is decrypted there, sparing a copy of every byte.
int DecryptingSource::ReadDirect(uint8_t* destination, std::size_t capacity, std::size_t& got) {
  std::size_t read = 0;
  if (const int result = raw_->Read(destination, capacity / block_ * block_, read)) return result;
  if (read == 0) {
    rawEnded_ = true;
    return RAR_SUCCESS;
  }
  const std::size_t whole = read / block_ * block_;
  const std::size_t tail = read - whole;
  std::memcpy(buffer_.get(), destination + whole, tail);  // finished by the next refill
  start_ = ready_ = 0;
  filled_ = tail;
  cipher_->Decrypt(destination, whole);
  got = static_cast<std::size_t>(std::min<uint64_t>(whole, left_));
  left_ -= got;
  return RAR_SUCCESS;
}

int DecryptingSource::Read(uint8_t* destination, std::size_t capacity, std::size_t& got) {
  got = 0;
  capacity = static_cast<std::size_t>(std::min<uint64_t>(capacity, left_));
  if (capacity == 0) return RAR_SUCCESS;
  if (start_ == ready_ && filled_ == ready_ && !rawEnded_ && capacity >= kDirect) {
    if (const int result = ReadDirect(destination, capacity, got)) return result;
    if (got != 0) return RAR_SUCCESS;
  }
  while (start_ == ready_) {
    if (rawEnded_ && filled_ - ready_ < block_) return RAR_SUCCESS;
    if (const int result = Refill()) return result;
    if (ready_ == 0 && rawEnded_) return RAR_SUCCESS;
  }
  got = std::min(capacity, ready_ - start_);
  std::memcpy(destination, buffer_.get() + start_, got);
  start_ += got;
  left_ -= got;
  return RAR_SUCCESS;
}

}  // namespace unrar
