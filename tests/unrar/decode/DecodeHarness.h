// Test-only sources and sinks around a decoder: packed bytes from memory in
// uneven pieces, output counted and checksummed (and kept when asked).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/Decoder.h"
#include "extract/Crc32.h"

namespace tamblo::test {

class MemorySource final : public unrar::PackedSource {
public:
  explicit MemorySource(const std::vector<uint8_t>& data, std::size_t piece = 0) : data_(data), piece_(piece) {}
  long Read(uint8_t* destination, std::size_t capacity) override {
    std::size_t n = std::min(capacity, data_.size() - at_);
    if (piece_ != 0) n = std::min(n, 1 + (at_ * 7919 + 13) % piece_);  // uneven, repeatable piece sizes
    std::copy(data_.begin() + static_cast<long>(at_), data_.begin() + static_cast<long>(at_ + n), destination);
    at_ += n;
    return static_cast<long>(n);
  }

private:
  const std::vector<uint8_t>& data_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

class CrcSink final : public unrar::UnpackSink {
public:
  explicit CrcSink(bool keep = false) : keep_(keep) {}
  int Put(const uint8_t* data, std::size_t size) override {
    crc = unrar::Crc32::Update(crc, data, size);
    count += size;
    if (keep_) bytes.insert(bytes.end(), data, data + size);
    return 0;
  }
  uint32_t crc = 0;
  uint64_t count = 0;
  std::vector<uint8_t> bytes;

private:
  bool keep_;
};

}  // namespace tamblo::test
