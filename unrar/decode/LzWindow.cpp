#include "LzWindow.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>

#include "RarLibrary.h"

namespace unrar {

uint64_t LzWindow::MemoryCap() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  uint64_t cap = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) / 4 * 3 : uint64_t{1} << 30;
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) cap = std::min<uint64_t>(cap, limit.rlim_cur / 2);
  return cap;
}

int LzWindow::Allocate(uint64_t size, uint64_t cap) {
  size = std::max<uint64_t>(size, kMinSize);
  if (size > (uint64_t{1} << 62)) return RAR_NO_MEMORY;
  size = std::bit_ceil(size);
  if (size > cap || size > SIZE_MAX / 2) return RAR_NO_MEMORY;
  Clear();
  if (data_ != nullptr && size_ >= size) return RAR_SUCCESS;
  Release();
  void* memory = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return RAR_NO_MEMORY;
  data_ = static_cast<uint8_t*>(memory);
  size_ = static_cast<size_t>(size);
  return RAR_SUCCESS;
}

void LzWindow::Release() {
  if (data_ != nullptr) munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
  Clear();
}

int LzWindow::FlushTo(uint64_t upTo, UnpackSink& sink) {
  while (flushed_ < upTo) {
    const size_t pos = static_cast<size_t>(flushed_) & Mask();
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(upTo - flushed_, size_ - pos));
    if (const int result = sink.Put(data_ + pos, piece); result != RAR_SUCCESS) return result;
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
