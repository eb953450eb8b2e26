// The memory of a PPMd variant H model: one block of the size the archive
// declares, cut into 12-byte units. The symbol history ("text") grows up
// from offset 0; statistics tables take units from the upper seven eighths,
// tables from the bottom of that part and context nodes from the top.
// Freed blocks wait in one LIFO list per size class and are merged with
// their free neighbours when the lists run dry.
//
// Every reference is a byte offset into the block; 0 means "none" (the text
// starts there, but nothing ever refers to its first byte). The order in
// which blocks are handed out and merged is part of the format: the encoder
// restarts its model when this memory runs out, and the decoder must run
// out at the same symbol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace unrar::ppmd {

// Where a model's block comes from: the heap unless the owner says
// otherwise (the module maps pages from the system, which may back a
// block read at random with large pages).
class BlockSource {
public:
  virtual ~BlockSource() = default;
  virtual uint8_t* Take(std::size_t bytes) = 0;  // null when it cannot be had
  virtual void Give(uint8_t* block, std::size_t bytes) = 0;
};
BlockSource& HeapBlocks();

inline constexpr uint32_t kUnitBytes = 12;
inline constexpr unsigned kBlockClasses = 38;
inline constexpr unsigned kLargestBlock = 128;  // units in the last class

namespace memory_detail {

// Block sizes grow in runs: four classes each of steps 1, 2 and 3 units,
// then steps of 4 up to 128.
struct SizeTable {
  uint8_t units[kBlockClasses];
  uint8_t classFor[kLargestBlock + 1];  // by units
};

constexpr SizeTable MakeSizeTable() {
  SizeTable t{};
  constexpr unsigned kRuns[][2] = {{1, 4}, {2, 4}, {3, 4}, {4, 26}};  // step, classes
  unsigned units = 0, c = 0;
  for (const auto& run : kRuns)
    for (unsigned k = 0; k < run[1]; ++k) t.units[c++] = static_cast<uint8_t>(units += run[0]);
  for (unsigned n = 1, cls = 0; n <= kLargestBlock; ++n) {
    while (t.units[cls] < n) ++cls;
    t.classFor[n] = static_cast<uint8_t>(cls);
  }
  return t;
}

inline constexpr SizeTable kSizes = MakeSizeTable();
static_assert(kSizes.units[kBlockClasses - 1] == kLargestBlock);

}  // namespace memory_detail

class PpmdMemory {
public:
  PpmdMemory() = default;
  PpmdMemory(const PpmdMemory&) = delete;
  PpmdMemory& operator=(const PpmdMemory&) = delete;
  ~PpmdMemory() { Release(); }

  void UseSource(BlockSource& source);
  // Room for a model of `bytes` bytes; kept when the size does not change.
  // False when it cannot be had.
  bool Reserve(uint32_t bytes);
  void Release();
  bool Reserved() const { return storage_ != nullptr; }

  // Everything free again: the text empty, the unit area untouched.
  void Reset();

  template <typename T>
  T* At(uint32_t ref) const { return reinterpret_cast<T*>(storage_ + ref); }

  // The size class of a block of `units` units (1..128), and back.
  static unsigned ClassFor(unsigned units) { return memory_detail::kSizes.classFor[units]; }
  static unsigned UnitsOf(unsigned sizeClass) { return memory_detail::kSizes.units[sizeClass]; }

  // A block of the class's size, or 0 when the memory is exhausted.
  uint32_t Allocate(unsigned sizeClass);
  // One unit for a context node.
  uint32_t AllocateNode();
  // A block one class larger holding the `units` units of `block`, which is
  // freed; 0 (and `block` untouched) when the memory is exhausted.
  uint32_t Widen(uint32_t block, unsigned units);
  // `block` cut down from `units` to `keep` units, possibly moved.
  uint32_t Narrow(uint32_t block, unsigned units, unsigned keep);
  void Free(uint32_t block, unsigned units) { Push(block, ClassFor(units)); }

  // The history: appends a byte and says whether it still fits below the
  // unit area.
  bool AppendText(uint8_t symbol) {
    storage_[textEnd_++] = symbol;
    return textEnd_ < unitFloor_;
  }
  uint32_t TextEnd() const { return textEnd_; }
  void DropLastText() { --textEnd_; }

private:
  uint32_t Load(uint32_t at) const {
    uint32_t v;
    std::memcpy(&v, storage_ + at, 4);
    return v;
  }
  void Store(uint32_t at, uint32_t v) { std::memcpy(storage_ + at, &v, 4); }
  void Push(uint32_t block, unsigned sizeClass) {
    Store(block, freeHead_[sizeClass]);
    freeHead_[sizeClass] = block;
  }
  uint32_t Pop(unsigned sizeClass) {
    uint32_t block = freeHead_[sizeClass];
    freeHead_[sizeClass] = Load(block);
    return block;
  }
  void PutBack(uint32_t at, unsigned units);
  uint32_t AllocateHard(unsigned sizeClass);
  void MergeFreeBlocks();

  BlockSource* source_ = &HeapBlocks();
  uint8_t* storage_ = nullptr;
  uint32_t size_ = 0;
  uint32_t textEnd_ = 0;
  uint32_t unitFloor_ = 0;
  uint32_t low_ = 0;   // tables below, untouched units above
  uint32_t high_ = 0;  // context nodes from here up
  uint32_t freeHead_[kBlockClasses] = {};
  unsigned mergeCountdown_ = 0;  // failed hard allocations until the next merge
};

}  // namespace unrar::ppmd
