/*
 * Hands out and takes back blocks of 12-byte units inside one heap block, addressed by offsets.
 * Requests are served from the free lists and the untouched gap between loUnit_ and hiUnit_, and
 * failing both by AllocRare(), which merges free blocks, splits a larger one or takes space from
 * the text area. Reset() has to follow Allocate() before blocks are requested.
 */
#include "decode/ppmd/PpmdArena.h"

#include <cstring>
#include <new>

namespace unrar::ppmd {

namespace {

// Offset of the text area's start: keeps offset 0 free to mean "none".
constexpr uint32_t kOrigin = 4;

// Layout of a free block while the free lists are being merged.
struct FreeNode {
  uint16_t stamp;  // 0 for a free block; anything in use has a non-zero first half-word
  uint16_t units;
  uint32_t next;
  uint32_t prev;
};
static_assert(sizeof(FreeNode) == kUnitSize);

}  // namespace

// A block of the same size is kept with its old contents; after a failure the arena is empty.
bool PpmdArena::Allocate(uint32_t size) {
  if (base_ != nullptr && size_ == size) return true;
  Release();
  // The origin, the model, and one unit past the end for the merge sentinel.
  storage_.reset(new (std::nothrow) uint8_t[std::size_t{kOrigin} + size + kUnitSize]);
  if (!storage_) return false;
  base_ = storage_.get();
  size_ = size;
  return true;
}

void PpmdArena::Release() {
  storage_.reset();
  base_ = nullptr;
  size_ = 0;
}

void PpmdArena::Reset() {
  std::memset(freeList_, 0, sizeof(freeList_));
  text = kOrigin;
  hiUnit_ = kOrigin + size_;
  // Seven eighths, in whole units, go to the unit area: for size_ 2048, 256 / 12 gives 21 and 21 *
  // 84 makes 1764 bytes, leaving 284 for text. Counting down from the end keeps the units adjacent
  // to Glue()'s sentinel.
  loUnit_ = unitsStart = hiUnit_ - size_ / 8 / kUnitSize * 7 * kUnitSize;
  glueCount_ = 0;
}

void PpmdArena::Push(uint32_t block, unsigned sizeClass) {
  std::memcpy(base_ + block, &freeList_[sizeClass], 4);
  freeList_[sizeClass] = block;
}

uint32_t PpmdArena::Pop(unsigned sizeClass) {
  uint32_t block = freeList_[sizeClass];
  std::memcpy(&freeList_[sizeClass], base_ + block, 4);
  return block;
}

void PpmdArena::Split(uint32_t block, unsigned oldClass, unsigned newClass) {
  unsigned rest = UnitsOf(oldClass) - UnitsOf(newClass);
  uint32_t tail = block + UnitsOf(newClass) * kUnitSize;
  unsigned c = ClassOf(rest);
  // No class fits rest exactly, so it is cut in two: going from 10 units to 3 leaves 7, a block of
  // 6 and one of 1. Classes are at most 4 units apart, so the second piece has 1 to 3 units and
  // its class is that count minus 1.
  if (UnitsOf(c) != rest) {
    unsigned k = UnitsOf(--c);
    Push(tail + k * kUnitSize, rest - k - 1);
  }
  Push(tail, c);
}

uint32_t PpmdArena::AllocUnits(unsigned sizeClass) {
  if (freeList_[sizeClass] != 0) return Pop(sizeClass);
  uint32_t bytes = UnitsOf(sizeClass) * kUnitSize;
  if (bytes <= hiUnit_ - loUnit_) {
    uint32_t block = loUnit_;
    loUnit_ += bytes;
    return block;
  }
  return AllocRare(sizeClass);
}

uint32_t PpmdArena::AllocContext() {
  if (hiUnit_ != loUnit_) return hiUnit_ -= kUnitSize;
  if (freeList_[0] != 0) return Pop(0);
  return AllocRare(0);
}

uint32_t PpmdArena::ExpandUnits(uint32_t block, unsigned oldUnits) {
  unsigned c = ClassOf(oldUnits);
  uint32_t bigger = AllocUnits(c + 1);
  if (bigger == 0) return 0;
  std::memcpy(base_ + bigger, base_ + block, oldUnits * kUnitSize);
  Push(block, c);
  return bigger;
}

uint32_t PpmdArena::ShrinkUnits(uint32_t block, unsigned oldUnits, unsigned newUnits) {
  unsigned from = ClassOf(oldUnits), to = ClassOf(newUnits);
  if (from == to) return block;
  // A free block of the exact class is preferred; otherwise the tail is split off in place.
  if (freeList_[to] != 0) {
    uint32_t moved = Pop(to);
    std::memcpy(base_ + moved, base_ + block, newUnits * kUnitSize);
    Push(block, from);
    return moved;
  }
  Split(block, from, to);
  return block;
}

uint32_t PpmdArena::AllocRare(unsigned sizeClass) {
  if (glueCount_ == 0) {
    Glue();
    if (freeList_[sizeClass] != 0) return Pop(sizeClass);
  }
  unsigned c = sizeClass;
  do {
    if (++c == kSizeClasses) {
      uint32_t bytes = UnitsOf(sizeClass) * kUnitSize;
      --glueCount_;
      // Last resort: move the unit area's start down into the text gap. The strict comparison
      // keeps at least one byte between them.
      if (unitsStart - text > bytes) return unitsStart -= bytes;
      return 0;
    }
  } while (freeList_[c] == 0);
  uint32_t block = Pop(c);
  Split(block, c, sizeClass);
  return block;
}

// Merges physically adjacent free blocks into larger ones and refills the
// lists from them. Runs only when an allocation found nothing, and then
// not again for 255 further misses.
void PpmdArena::Glue() {
  const uint32_t head = kOrigin + size_;  // the sentinel unit past the end
  auto node = [this](uint32_t ref) { return At<FreeNode>(ref); };
  uint32_t last = head;
  glueCount_ = 255;
  for (unsigned c = 0; c < kSizeClasses; ++c) {
    uint32_t ref = freeList_[c];
    freeList_[c] = 0;
    while (ref != 0) {
      FreeNode* n = node(ref);
      n->next = last;
      node(last)->prev = ref;
      last = ref;
      // The list link shares its bytes with stamp and units, so it is read before they are
      // written.
      uint32_t following;
      std::memcpy(&following, n, 4);
      ref = following;
      n->stamp = 0;
      n->units = static_cast<uint16_t>(UnitsOf(c));
    }
  }
  node(head)->stamp = 1;
  node(head)->next = last;
  node(last)->prev = head;
  // Stops a merge from running into the untouched gap. When the gap is empty, this address is a
  // unit handed out earlier or the sentinel and must be left alone.
  if (loUnit_ != hiUnit_) node(loUnit_)->stamp = 1;

  for (uint32_t ref = last; ref != head;) {
    FreeNode* n = node(ref);
    uint32_t units = n->units;
    for (;;) {
      FreeNode* after = node(ref + units * kUnitSize);
      units += after->units;
      // units is a 16-bit field, so a merge that would reach 65536 is not made.
      if (after->stamp != 0 || units >= 0x10000) break;
      node(after->prev)->next = after->next;
      node(after->next)->prev = after->prev;
      n->units = static_cast<uint16_t>(units);
    }
    ref = n->next;
  }

  for (uint32_t ref = node(head)->next; ref != head;) {
    FreeNode* n = node(ref);
    uint32_t next = n->next;
    unsigned units = n->units;
    uint32_t block = ref;
    // A run of 133 units becomes one block of 128, then the remaining 5 are cut into 4 and 1.
    for (; units > 128; units -= 128, block += 128 * kUnitSize) Push(block, kSizeClasses - 1);
    unsigned c = ClassOf(units);
    if (UnitsOf(c) != units) {
      unsigned k = UnitsOf(--c);
      Push(block + k * kUnitSize, units - k - 1);
    }
    Push(block, c);
    ref = next;
  }
}

}  // namespace unrar::ppmd
