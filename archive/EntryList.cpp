#include "EntryList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {
// Large enough that a chunk's own allocation and the room left at its end
// are noise beside its names; a place in it fits 16 bits.
constexpr std::size_t kChunkBytes = 64 * 1024;
// Seven bits a byte, low first; the top bit says another byte follows.
// A size takes one to ten bytes, most archives' entries two or three.
constexpr std::size_t kMostNumberBytes = 10;

unsigned char* PutNumber(unsigned char* out, int64_t value) {
  auto bits = static_cast<uint64_t>(value);
  while (bits >= 0x80) {
    *out++ = static_cast<unsigned char>(bits | 0x80);
    bits >>= 7;
  }
  *out++ = static_cast<unsigned char>(bits);
  return out;
}

const unsigned char* GetNumber(const unsigned char* in, int64_t& value) {
  uint64_t bits = 0;
  for (unsigned shift = 0;; shift += 7) {
    const unsigned char byte = *in++;
    bits |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  value = static_cast<int64_t>(bits);
  return in;
}
}  // namespace

unsigned char* EntryList::Room(std::size_t bytes) {
  if (bytes > chunkLeft_) {
    // A name longer than a chunk (the module allows a few KiB) gets one of its own.
    const std::size_t size = bytes > kChunkBytes ? bytes : kChunkBytes;
    chunks_.push_back(std::make_unique<unsigned char[]>(size));
    firstEntries_.push_back(places_.size());
    chunkFree_ = chunks_.back().get();
    chunkLeft_ = size;
  }
  unsigned char* room = chunkFree_;
  chunkFree_ += bytes;
  chunkLeft_ -= bytes;
  return room;
}

void EntryList::Add(const char* name, int64_t packedSize, int64_t unpackedSize) {
  const std::size_t length = std::strlen(name);
  unsigned char sizes[2 * kMostNumberBytes];
  const std::size_t sizeBytes = static_cast<std::size_t>(PutNumber(PutNumber(sizes, packedSize), unpackedSize) - sizes);
  unsigned char* copy = Room(sizeBytes + length + 1);
  std::memcpy(copy, sizes, sizeBytes);
  std::memcpy(copy + sizeBytes, name, length + 1);
  places_.push_back(static_cast<uint16_t>(copy - chunks_.back().get()));
}

RarEntry EntryList::At(std::size_t index) const {
  const RarEntryView view = ViewAt(index);
  RarEntry entry;
  entry.name = CString(view.name);
  entry.packedSize = view.packedSize;
  entry.unpackedSize = view.unpackedSize;
  return entry;
}

RarEntryView EntryList::ViewAt(std::size_t index) const {
  const uint16_t place = places_.at(index);
  const auto chunk = std::upper_bound(firstEntries_.begin(), firstEntries_.end(), index) - firstEntries_.begin() - 1;
  RarEntryView view;
  const unsigned char* record = chunks_[static_cast<std::size_t>(chunk)].get() + place;
  const unsigned char* at = GetNumber(GetNumber(record, view.packedSize), view.unpackedSize);
  view.name = reinterpret_cast<const char*>(at);
  return view;
}

void EntryList::Swap(EntryList& other) noexcept {
  places_.swap(other.places_);
  firstEntries_.swap(other.firstEntries_);
  chunks_.swap(other.chunks_);
  std::swap(chunkLeft_, other.chunkLeft_);
  std::swap(chunkFree_, other.chunkFree_);
}
