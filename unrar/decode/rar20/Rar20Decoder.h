// The RAR 2.0 decoder (unpack versions 20 and 26): LZ blocks under three
// transmitted prefix codes and multimedia blocks under one code per
// channel, switched by table blocks anywhere in the stream. One object
// decodes a whole solid stream: nothing at all is reset between its
// entries, and only the first entry of a stream starts with a table.
//
// The window is always the format's 1 MiB, the farthest any distance can
// reach, whatever the header declares (archivers wrote 64 KiB there for
// streams that do not reach so far). It is zero at the start of a stream, as
// matches may read from before it. Output leaves the window as it is decoded.
#pragma once

#include <cstdint>

#include "decode/Decoder.h"
#include "decode/HuffmanTable.h"
#include "decode/LzWindow.h"
#include "decode/StreamBits.h"
#include "decode/rar20/AudioChannel.h"

namespace unrar::rar20 {

class Rar20Decoder final : public Decoder {
public:
  static constexpr size_t kWindowSize = size_t{1} << 20;
  static constexpr unsigned kMaxChannels = 4;

  int DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) override;

private:
  static constexpr unsigned kMainSymbols = 298;
  static constexpr unsigned kDistanceSymbols = 48;
  static constexpr unsigned kLengthSymbols = 28;
  static constexpr unsigned kLzLengths = kMainSymbols + kDistanceSymbols + kLengthSymbols;
  static constexpr unsigned kAudioSymbols = 257;
  static constexpr unsigned kAllLengths = kAudioSymbols * kMaxChannels;

  int StartStream();
  int ReadTables();
  int DecodeLz(uint64_t stopAt);
  int DecodeAudio(uint64_t stopAt);

  StreamBits bits_;
  LzWindow window_;
  bool usable_ = false;  // the previous entry ended cleanly: a solid one may follow
  bool haveTables_ = false;

  // Code lengths, kept for the next table block: LZ and audio blocks share
  // the one array, so a block that changes lengths changes whichever mode's
  // were there.
  uint8_t lengths_[kAllLengths] = {};
  FixedHuffmanTable<10> main_;
  FixedHuffmanTable<10> distance_;
  FixedHuffmanTable<10> length_;
  HuffmanTable audioCodes_[kMaxChannels];
  bool audio_ = false;
  unsigned channels_ = 1;
  unsigned channel_ = 0;
  AudioChannel audioChannels_[kMaxChannels];
  int audioDelta_ = 0;

  uint32_t recent_[4] = {};
  unsigned recentIndex_ = 0;
  uint32_t lastDistance_ = 0;
  uint32_t lastLength_ = 0;
};

}  // namespace unrar::rar20
