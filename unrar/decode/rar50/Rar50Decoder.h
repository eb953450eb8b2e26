// The RAR 5.0 decoder: compressed blocks of LZ symbols under four prefix
// codes, four repeated distances, and the delta/x86/ARM filters. One object
// decodes a whole solid stream; the window, codes, distances and the last
// length carry from entry to entry, pending filters do not.
//
// The window is the only store of decoded bytes. Output leaves it as soon as
// it is decoded, except a filtered block, which is gathered apart until it is
// complete, so a filter never holds the window back. Dictionaries are held up
// to LzWindow::MemoryCap(); a larger one is refused before anything is
// allocated. Decodes entries of unknown size to their last block. Does not
// know version 1 of the compression info (dictionaries beyond 4 GiB).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "decode/Decoder.h"
#include "decode/InputBuffer.h"
#include "decode/LzWindow.h"
#include "decode/rar50/Rar50Filter.h"
#include "decode/rar50/Rar50Tables.h"

namespace unrar::rar50 {

class Rar50Decoder final : public Decoder {
public:
  static constexpr size_t kMaxFilters = 8192;

  int DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) override;

private:
  struct Block {
    size_t headerSize = 0;
    size_t payloadSize = 0;
    uint64_t validBits = 0;
    bool last = false;
    bool tables = false;
  };

  int ReadBlockHeader(Block& block);
  int DecodeBlock(const Block& block, UnpackSink& out);
  // Stops early with `filterNext` set where a filter record follows.
  int DecodeSymbols(BitInput& in, uint64_t stopAt, bool& filterNext);
  int ReadFilter(BitInput& in);
  int Flush(UnpackSink& out, uint64_t upTo);

  InputBuffer input_;
  size_t inputOffset_ = 0;  // bytes of input_ already used
  LzWindow window_;
  Rar50Tables tables_;
  uint64_t repeats_[4] = {};
  uint32_t lastLength_ = 0;
  bool usable_ = false;  // the previous entry ended cleanly: a solid one may follow

  uint64_t entryStart_ = 0;  // window position of the entry's first byte
  uint64_t entryEnd_ = 0;
  uint64_t emitted_ = 0;     // window position up to which the sink has the entry's bytes

  std::deque<Rar50Filter> filters_;
  std::vector<uint8_t> filterBlock_;  // the front filter's bytes, gathered as they are flushed
  std::vector<uint8_t> filterScratch_;
};

}  // namespace unrar::rar50
