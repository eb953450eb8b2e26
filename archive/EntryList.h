// The entries of one listing, kept compact: each entry's sizes (as short
// variable-length numbers) and name packed end to end in 64 KiB chunks, and
// a 16-bit place in its chunk per entry to find it. A million entries then
// cost their names' bytes and about five more each, not an allocation
// (header and rounding) per name beside a row of fixed-width sizes: most of
// what a big archive's listing holds in memory.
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
  std::size_t Size() const { return places_.size(); }
  bool Empty() const { return places_.empty(); }
  // std::out_of_range past the end.
  RarEntry At(std::size_t index) const;
  RarEntryView ViewAt(std::size_t index) const;
  const char* LastName() const { return ViewAt(places_.size() - 1).name; }
  void Swap(EntryList& other) noexcept;

private:
  unsigned char* Room(std::size_t bytes);

  // Each entry's record (packed size, unpacked size, name) starts at its
  // place in the chunk that holds it: the last one whose first entry is not
  // after it. A record longer than a chunk has a chunk of its own.
  std::vector<uint16_t> places_;
  std::vector<std::size_t> firstEntries_;  // per chunk
  std::vector<std::unique_ptr<unsigned char[]>> chunks_;
  std::size_t chunkLeft_ = 0;
  unsigned char* chunkFree_ = nullptr;
};
