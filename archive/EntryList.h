// The entries of one listing, kept compact: each entry's sizes (as short
// variable-length numbers) and name packed end to end in large chunks, and
// one pointer per entry to find it. A million entries then cost their names'
// bytes and about a dozen more each, not an allocation (header and rounding)
// per name beside a row of fixed-width sizes: most of what a big archive's
// listing holds in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "RarEntry.h"

class EntryList {
public:
  // name is copied (zero-terminated); it need not outlive the call.
  void Add(const char* name, int64_t packedSize, int64_t unpackedSize);
  std::size_t Size() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }
  // std::out_of_range past the end.
  RarEntry At(std::size_t index) const;
  RarEntryView ViewAt(std::size_t index) const;
  const char* LastName() const { return ViewAt(rows_.size() - 1).name; }
  void Swap(EntryList& other) noexcept;

private:
  unsigned char* Room(std::size_t bytes);

  // Into chunks_, which never move: packed size, unpacked size, name.
  std::vector<const unsigned char*> rows_;
  std::vector<std::unique_ptr<unsigned char[]>> chunks_;
  std::size_t chunkLeft_ = 0;
  unsigned char* chunkFree_ = nullptr;
};
