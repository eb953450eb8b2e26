// Bytes that must not outlive their use: passwords and keys. The storage is
// wiped when it is replaced, cleared or destroyed, and never copied
// implicitly (a copy would be one more place to forget).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "os/Wipe.h"

namespace unrar {

class SecretBytes {
public:
  SecretBytes() = default;
  SecretBytes(const void* data, std::size_t size) { Assign(data, size); }
  ~SecretBytes() { Clear(); }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  SecretBytes(SecretBytes&& other) noexcept : data_(std::move(other.data_)), size_(other.size_) { other.size_ = 0; }
  SecretBytes& operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
      Clear();
      data_ = std::move(other.data_);
      size_ = other.size_;
      other.size_ = 0;
    }
    return *this;
  }

  void Assign(const void* data, std::size_t size) {
    Clear();
    if (size == 0) return;
    data_ = std::make_unique<uint8_t[]>(size);
    std::memcpy(data_.get(), data, size);
    size_ = size;
  }

  void Clear() {
    if (data_) Wipe(data_.get(), size_);
    data_.reset();
    size_ = 0;
  }

  const uint8_t* Data() const { return data_.get(); }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

private:
  std::unique_ptr<uint8_t[]> data_;
  std::size_t size_ = 0;
};

// Wipes a fixed-size key or scratch buffer when it goes out of scope.
template <std::size_t N>
struct WipedArray {
  uint8_t bytes[N] = {};
  WipedArray() = default;
  WipedArray(const WipedArray&) = delete;
  WipedArray& operator=(const WipedArray&) = delete;
  ~WipedArray() { Wipe(bytes, N); }
  uint8_t* data() { return bytes; }
  const uint8_t* data() const { return bytes; }
  static constexpr std::size_t size() { return N; }
};

}  // namespace unrar
