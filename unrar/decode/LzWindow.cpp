#include "LzWindow.h"

#include <algorithm>
#include <bit>

#include "RarLibrary.h"
#include "os/FileSystem.h"

namespace unrar {

uint64_t LzWindow::MemoryCap() {
  const uint64_t physical = os::PhysicalMemory();
  uint64_t cap = physical > 0 ? physical / 4 * 3 : uint64_t{1} << 30;
  const uint64_t addressSpace = os::AddressSpaceLimit();
  if (addressSpace != UINT64_MAX) cap = std::min<uint64_t>(cap, addressSpace / 2);
  return cap;
}

uint64_t LzWindow::RingBytes(uint64_t size, uint64_t cap) {
  size = std::max<uint64_t>(size, kMinSize);
  if (size > (uint64_t{1} << 61)) return 0;
  size = std::bit_ceil(size);
  if (size > cap || size > SIZE_MAX / 2) return 0;
  return 2 * size <= cap && size <= SIZE_MAX / 4 ? 2 * size : size;
}

int LzWindow::Allocate(uint64_t size, uint64_t cap) {
  const uint64_t ring = RingBytes(size, cap);
  if (ring == 0) return RAR_NO_MEMORY;
  const size_t dictionary = static_cast<size_t>(std::bit_ceil(std::max<uint64_t>(size, kMinSize)));
  Clear();
  if (data_ != nullptr && size_ >= ring) {
    // A larger ring than needed: the dictionary may grow into it, as long
    // as the wide copy keeps its spare half.
    dictionary_ = std::max(dictionary, size_ / 2);
    return RAR_SUCCESS;
  }
  Release();
  size_t bytes = static_cast<size_t>(ring);
  void* memory = os::MapPages(bytes + kCopyOverrun);
  if (memory == nullptr && bytes > dictionary) {
    // Where twice does not map (a crowded 32-bit address space, a commit
    // limit), the dictionary alone still decodes, without the wide copy.
    bytes = dictionary;
    memory = os::MapPages(bytes + kCopyOverrun);
  }
  if (memory == nullptr) return RAR_NO_MEMORY;
  data_ = static_cast<uint8_t*>(memory);
  size_ = bytes;
  dictionary_ = dictionary;
  return RAR_SUCCESS;
}

int LzWindow::AllocateZeroed(uint64_t size, uint64_t cap) {
  // A last match's junk lies past Written(), so that far more.
  const size_t used = Allocated() ? static_cast<size_t>(std::min<uint64_t>(written_ + kCopyOverrun, size_)) : 0;
  if (const int result = Allocate(size, cap); result != RAR_SUCCESS) return result;
  std::memset(data_, 0, used);
  return RAR_SUCCESS;
}

void LzWindow::Release() {
  if (data_ != nullptr) os::UnmapPages(data_, size_ + kCopyOverrun);
  data_ = nullptr;
  size_ = 0;
  dictionary_ = 0;
  Clear();
}

int LzWindow::FlushTo(uint64_t upTo, UnpackSink& sink) {
  while (flushed_ < upTo) {
    const size_t pos = static_cast<size_t>(flushed_) & Mask();
    // With a 65536-byte ring, flushing 65000 to 66000 gives 536 bytes up to the end, then 464 from
    // the start.
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(upTo - flushed_, size_ - pos));
    if (const int result = sink.Put(data_ + pos, piece); result != RAR_SUCCESS) return result;
    // Advances only after a successful Put(), so a failed piece stays unflushed.
    flushed_ += piece;
  }
  return RAR_SUCCESS;
}

void LzWindow::CopyOut(uint64_t from, size_t size, uint8_t* out) const {
  const size_t pos = static_cast<size_t>(from) & Mask();
  const size_t first = std::min(size, size_ - pos);
  std::memcpy(out, data_ + pos, first);
  std::memcpy(out + first, data_, size - first);
}

}  // namespace unrar
