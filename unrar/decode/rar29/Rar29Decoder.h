// The RAR 2.9/3.x/4.x decoder (unpack versions 29 and 36): LZ blocks with
// Huffman tables, PPMd blocks, and the standard filters, over one LzWindow
// that PPMd and LZ share. One object decodes a whole solid stream; every
// state the format carries between entries stays in it.
//
// Output goes to the sink as soon as no pending filter holds it back, so the
// window is the only buffer of decoded data. It is always the largest
// window the format allows (4 MiB): that also leaves room to hold back any
// filtered block while decoding goes on. Decodes entries of unknown size to
// the stream's end mark (the end-of-entry symbol or PPMd command).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "decode/Decoder.h"
#include "decode/HuffmanTable.h"
#include "decode/LzWindow.h"
#include "decode/StreamBits.h"
#include "decode/ppmd/PpmdModel.h"
#include "decode/ppmd/RangeDecoder.h"
#include "decode/rar29/FilterQueue.h"

namespace unrar::rar29 {

class Rar29Decoder final : public Decoder {
public:
  static constexpr uint32_t kWindowSize = 4u << 20;

  Rar29Decoder();
  int DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) override;

private:
  // Why a decoding loop handed control back.
  enum class Step { kLimit, kEndOfEntry, kNewBlock, kFilter };
  static constexpr unsigned kTableSize = 299 + 60 + 17 + 28;

  void ResetStream();
  int DecodeBody(UnpackSink& out);
  int ReadBlockHeader();
  int ReadLzTables();
  int ReadPpmdHeader();
  int DecodeLz(uint64_t stopAt, Step* step);
  int DecodePpmd(uint64_t stopAt, Step* step);
  int DecodePpmdCommand(Step* step);
  int ReadFilterFromLz();
  int ReadFilterFromPpmd();
  int CopyMatch(uint32_t distance, uint32_t length);
  void SkipEndOfEntry();
  void TakePpmdEnd();
  int Flush(UnpackSink& out, uint64_t upTo);
  int RunFilter(UnpackSink& out);

  StreamBits bits_;
  LzWindow window_;
  uint64_t entryStart_ = 0;
  uint64_t entryEnd_ = 0;
  bool sizeUnknown_ = false;  // the entry ends at the stream's end mark
  bool usable_ = false;   // the last entry ended cleanly, so a solid one may follow

  // LZ
  uint8_t lengths_[kTableSize] = {};
  FixedHuffmanTable<10> main_, distance_, lowDistance_, length_;
  bool tablesRead_ = false;
  uint32_t recent_[4] = {};
  uint32_t lastDistance_ = 0;
  uint32_t lastLength_ = 0;
  uint32_t lastLow_ = 0;
  uint32_t lowRepeats_ = 0;

  // PPMd
  bool ppmdBlock_ = false;
  ppmd::PpmdModel model_;
  ppmd::RangeDecoder range_;
  unsigned escape_ = 2;

  FilterQueue filters_;
  std::vector<uint8_t> filterData_;
  std::vector<uint8_t> filterSpare_;
  std::vector<uint8_t> announcement_;
};

}  // namespace unrar::rar29
