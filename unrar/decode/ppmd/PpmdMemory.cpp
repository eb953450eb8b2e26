#include "decode/ppmd/PpmdMemory.h"

#include <new>

namespace unrar::ppmd {

namespace {

// During a merge a free block starts with a tag of 0 (blocks in use never
// start with two zero bytes: a context's symbol count, or a state's symbol
// and non-zero frequency), its size in units and the next block to visit.
struct MergeHeader {
  uint16_t tag;
  uint16_t units;
  uint32_t next;
};
constexpr uint16_t kFreeTag = 0;
constexpr uint16_t kBarrierTag = 1;
constexpr unsigned kMergeLimit = 0x10000;  // merged blocks stay below this many units
constexpr unsigned kMergeInterval = 255;

class Heap final : public BlockSource {
public:
  uint8_t* Take(std::size_t bytes) override { return new (std::nothrow) uint8_t[bytes]; }
  void Give(uint8_t* block, std::size_t) override { delete[] block; }
};

}  // namespace

BlockSource& HeapBlocks() {
  static Heap heap;
  return heap;
}

void PpmdMemory::UseSource(BlockSource& source) {
  Release();
  source_ = &source;
}

bool PpmdMemory::Reserve(uint32_t bytes) {
  if (storage_ != nullptr && size_ == bytes) return true;
  Release();
  // One unit past the end holds the barrier a merge stops at.
  storage_ = source_->Take(std::size_t{bytes} + kUnitBytes);
  if (storage_ == nullptr) return false;
  size_ = bytes;
  return true;
}

void PpmdMemory::Release() {
  if (storage_ != nullptr) source_->Give(storage_, std::size_t{size_} + kUnitBytes);
  storage_ = nullptr;
  size_ = 0;
}

void PpmdMemory::Reset() {
  std::memset(freeHead_, 0, sizeof(freeHead_));
  textEnd_ = 0;
  high_ = size_;
  unitFloor_ = low_ = size_ - size_ / 8 / kUnitBytes * 7 * kUnitBytes;
  mergeCountdown_ = 0;
}

uint32_t PpmdMemory::Allocate(unsigned sizeClass) {
  if (freeHead_[sizeClass] != 0) return Pop(sizeClass);
  const uint32_t bytes = UnitsOf(sizeClass) * kUnitBytes;
  if (high_ - low_ >= bytes) {
    low_ += bytes;
    return low_ - bytes;
  }
  return AllocateHard(sizeClass);
}

uint32_t PpmdMemory::AllocateNode() {
  if (high_ != low_) return high_ -= kUnitBytes;
  if (freeHead_[0] != 0) return Pop(0);
  return AllocateHard(0);
}

uint32_t PpmdMemory::Widen(uint32_t block, unsigned units) {
  const unsigned sizeClass = ClassFor(units);
  const uint32_t bigger = Allocate(sizeClass + 1);
  if (bigger == 0) return 0;
  std::memcpy(At<uint8_t>(bigger), At<uint8_t>(block), units * kUnitBytes);
  Push(block, sizeClass);
  return bigger;
}

uint32_t PpmdMemory::Narrow(uint32_t block, unsigned units, unsigned keep) {
  const unsigned from = ClassFor(units), to = ClassFor(keep);
  if (from == to) return block;
  if (freeHead_[to] != 0) {
    const uint32_t smaller = Pop(to);
    std::memcpy(At<uint8_t>(smaller), At<uint8_t>(block), keep * kUnitBytes);
    Push(block, from);
    return smaller;
  }
  PutBack(block + UnitsOf(to) * kUnitBytes, UnitsOf(from) - UnitsOf(to));
  return block;
}

// A free run of 1..128 units into the lists: whole if its size is a class,
// else as the largest class that fits followed by the 1..3 units left over
// (those go in first).
void PpmdMemory::PutBack(uint32_t at, unsigned units) {
  unsigned sizeClass = ClassFor(units);
  if (UnitsOf(sizeClass) != units) {
    --sizeClass;
    const unsigned head = UnitsOf(sizeClass);
    Push(at + head * kUnitBytes, ClassFor(units - head));
  }
  Push(at, sizeClass);
}

// The lists hold nothing of the size wanted: merge once in a while, else cut
// a larger free block, else take units off the top of the text area.
uint32_t PpmdMemory::AllocateHard(unsigned sizeClass) {
  if (mergeCountdown_ == 0) {
    MergeFreeBlocks();
    if (freeHead_[sizeClass] != 0) return Pop(sizeClass);
  }
  for (unsigned larger = sizeClass + 1; larger < kBlockClasses; ++larger) {
    if (freeHead_[larger] == 0) continue;
    const uint32_t block = Pop(larger);
    PutBack(block + UnitsOf(sizeClass) * kUnitBytes, UnitsOf(larger) - UnitsOf(sizeClass));
    return block;
  }
  --mergeCountdown_;
  const uint32_t bytes = UnitsOf(sizeClass) * kUnitBytes;
  if (unitFloor_ - textEnd_ <= bytes) return 0;
  unitFloor_ -= bytes;
  return unitFloor_;
}

// Joins every free block with the free blocks right after it in memory.
// The blocks are visited in the reverse of list order (class 0 first, each
// list from its head), the same order they go back into the lists in.
void PpmdMemory::MergeFreeBlocks() {
  mergeCountdown_ = kMergeInterval;
  auto header = [this](uint32_t at) { return At<MergeHeader>(at); };

  uint32_t first = 0;  // offset 0 is text, never a free block
  for (unsigned c = 0; c < kBlockClasses; ++c) {
    for (uint32_t block = freeHead_[c]; block != 0;) {
      const uint32_t following = Load(block);
      MergeHeader* h = header(block);
      h->tag = kFreeTag;
      h->units = static_cast<uint16_t>(UnitsOf(c));
      h->next = first;
      first = block;
      block = following;
    }
    freeHead_[c] = 0;
  }
  // Nothing past the last node, nor past the used tables, may be joined.
  header(size_)->tag = kBarrierTag;
  if (low_ != high_) header(low_)->tag = kBarrierTag;

  for (uint32_t block = first; block != 0; block = header(block)->next) {
    MergeHeader* h = header(block);
    if (h->units == 0) continue;  // taken in by the block before it
    for (;;) {
      MergeHeader* after = header(block + h->units * kUnitBytes);
      if (after->tag != kFreeTag || h->units + after->units >= kMergeLimit) break;
      h->units = static_cast<uint16_t>(h->units + after->units);
      after->units = 0;
    }
  }

  // Out of the walk with the blocks taken in by others, before the lists
  // write into them.
  for (uint32_t* link = &first; *link != 0;) {
    MergeHeader* h = header(*link);
    if (h->units == 0)
      *link = h->next;
    else
      link = &h->next;
  }

  for (uint32_t block = first; block != 0;) {
    const MergeHeader h = *header(block);
    uint32_t at = block;
    unsigned units = h.units;
    for (; units > kLargestBlock; units -= kLargestBlock, at += kLargestBlock * kUnitBytes)
      Push(at, kBlockClasses - 1);
    PutBack(at, units);
    block = h.next;
  }
}

}  // namespace unrar::ppmd
