// The memory of a PPMd variant H model: one block the archive sizes, cut
// into 12-byte units. Text (the symbol history) grows up from the bottom,
// statistics grow up from UnitsStart and contexts come down from the top.
// Every reference is a byte offset into the block, so a damaged stream can
// never point outside it; 0 means "none".
//
// The exact order in which blocks are handed out and merged matters: the
// encoder restarts its model when this allocator runs dry, and the decoder
// must run dry at the same symbol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace unrar::ppmd {

inline constexpr uint32_t kUnitSize = 12;
inline constexpr unsigned kSizeClasses = 38;

// Block sizes in units: 1-4, then steps of 2, 3 and 4 up to 128.
struct UnitClasses {
  uint8_t units[kSizeClasses];
  uint8_t classOf[128];  // by units - 1: the smallest class that holds them
};
constexpr UnitClasses MakeUnitClasses() {
  UnitClasses t{};
  unsigned units = 0, c = 0;
  for (; c < 4; ++c) t.units[c] = static_cast<uint8_t>(units += 1);
  for (; c < 8; ++c) t.units[c] = static_cast<uint8_t>(units += 2);
  for (; c < 12; ++c) t.units[c] = static_cast<uint8_t>(units += 3);
  for (; c < kSizeClasses; ++c) t.units[c] = static_cast<uint8_t>(units += 4);
  c = 0;
  for (unsigned n = 1; n <= 128; ++n) {
    if (t.units[c] < n) ++c;
    t.classOf[n - 1] = static_cast<uint8_t>(c);
  }
  return t;
}
inline constexpr UnitClasses kUnitClasses = MakeUnitClasses();

class PpmdArena {
public:
  // Makes room for a model of `size` bytes. False when it cannot be had.
  bool Allocate(uint32_t size);
  void Release();
  bool Allocated() const { return base_ != nullptr; }
  uint32_t Size() const { return size_; }

  // Empties every list and splits the block into text and unit areas.
  void Reset();

  uint8_t* Base() const { return base_; }
  template <typename T>
  T* At(uint32_t ref) const { return reinterpret_cast<T*>(base_ + ref); }

  // `units` rounded up to its size class, and back.
  static unsigned ClassOf(unsigned units) { return kUnitClasses.classOf[units - 1]; }
  static unsigned UnitsOf(unsigned sizeClass) { return kUnitClasses.units[sizeClass]; }

  // A block of size class `sizeClass`, or 0 when the memory is exhausted.
  uint32_t AllocUnits(unsigned sizeClass);
  // One unit for a new context: from the top first.
  uint32_t AllocContext();
  // Moves a block to one class larger (for a growing statistics array).
  uint32_t ExpandUnits(uint32_t block, unsigned oldUnits);
  // Gives back the tail of a block that shrank from oldUnits to newUnits.
  uint32_t ShrinkUnits(uint32_t block, unsigned oldUnits, unsigned newUnits);
  void FreeUnits(uint32_t block, unsigned units) { Push(block, ClassOf(units)); }

  // The text area, where the model writes the symbols it has seen.
  uint32_t text = 0;
  uint32_t unitsStart = 0;

private:
  void Push(uint32_t block, unsigned sizeClass);
  uint32_t Pop(unsigned sizeClass);
  void Split(uint32_t block, unsigned oldClass, unsigned newClass);
  uint32_t AllocRare(unsigned sizeClass);
  void Glue();

  std::unique_ptr<uint8_t[]> storage_;
  uint8_t* base_ = nullptr;
  uint32_t size_ = 0;
  uint32_t loUnit_ = 0;
  uint32_t hiUnit_ = 0;
  uint32_t freeList_[kSizeClasses] = {};
  unsigned glueCount_ = 0;
};

}  // namespace unrar::ppmd
