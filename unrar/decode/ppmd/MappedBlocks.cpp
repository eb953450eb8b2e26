/*
 * Maps and unmaps model memory as whole page ranges, through one stateless BlockSource shared by
 * every caller.
 */
#include "decode/ppmd/MappedBlocks.h"

#include "os/FileSystem.h"

namespace unrar::ppmd {

namespace {

class Mapped final : public BlockSource {
public:
  uint8_t* Take(std::size_t bytes) override {
    void* memory = os::MapPages(bytes);
    if (memory != nullptr) os::AdviseLargePages(memory, bytes);
    return static_cast<uint8_t*>(memory);
  }
  // `bytes` must repeat the count Take() was given, as no block's length is recorded here.
  void Give(uint8_t* block, std::size_t bytes) override { os::UnmapPages(block, bytes); }
};

}  // namespace

BlockSource& MappedBlocks() {
  static Mapped mapped;
  return mapped;
}

}  // namespace unrar::ppmd
