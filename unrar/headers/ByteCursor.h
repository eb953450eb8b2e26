// Bounds-checked little-endian reading from a header held in memory.
//
// Every read past the end sets a sticky failure flag and yields zero, so a
// parser can read a whole record and check once; nothing ever reads outside
// the span it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unrar {

class ByteCursor {
public:
  ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Failed() const { return failed_; }
  size_t Remaining() const { return failed_ ? 0 : size_ - offset_; }
  size_t Offset() const { return offset_; }
  const uint8_t* Here() const { return data_ + offset_; }

  uint8_t U8() { return static_cast<uint8_t>(Fixed(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Fixed(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Fixed(4)); }
  uint64_t U64() { return Fixed(8); }

  // RAR 5.0 variable-length integer: 7 bits a byte, at most 10 bytes.
  uint64_t Vint() {
    uint64_t value = 0;
    for (int i = 0; i < 10; ++i) {
      if (!Need(1)) return 0;
      uint8_t byte = data_[offset_++];
      if (i < 9 || (byte & 0x7F) <= 1) value |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
      if ((byte & 0x80) == 0) return value;
    }
    failed_ = true;  // an eleventh byte would be needed
    return 0;
  }

  std::string_view Bytes(size_t count) {
    if (!Need(count)) return {};
    std::string_view view(reinterpret_cast<const char*>(data_ + offset_), count);
    offset_ += count;
    return view;
  }

  void Skip(uint64_t count) {
    if (count > Remaining()) { failed_ = true; return; }
    offset_ += static_cast<size_t>(count);
  }

private:
  bool Need(size_t count) {
    if (failed_ || count > size_ - offset_) { failed_ = true; return false; }
    return true;
  }
  uint64_t Fixed(size_t count) {
    if (!Need(count)) return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= static_cast<uint64_t>(data_[offset_ + i]) << (8 * i);
    offset_ += count;
    return value;
  }

  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
  bool failed_ = false;
};

}  // namespace unrar
