// The RAR 1.5 decoder (unpack version 15). No code tables are sent: fixed
// codes are picked by running averages of what was decoded, adaptive rank
// tables turn coded indices into bytes and distances, and flag bytes say
// whether a literal, a long match or a short match comes next. Runs of
// literals switch to a "stored" mode with matches of its own.
//
// One object decodes a whole solid stream: all of that adaptive state
// carries from entry to entry; only the current flag byte, the stored mode
// and the repeat counter start afresh with each entry's data. The window is
// the format's 64 KiB (distances cannot reach further), zero at the start of
// a stream.
#pragma once

#include <cstdint>

#include "decode/Decoder.h"
#include "decode/LzWindow.h"
#include "decode/StreamBits.h"
#include "decode/rar15/RankTable.h"
#include "decode/rar15/Rar15Codes.h"

namespace unrar::rar15 {

class Rar15Decoder final : public Decoder {
public:
  static constexpr size_t kWindowSize = size_t{1} << 16;

  int DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) override;

private:
  int StartStream();
  int DecodeSteps(uint64_t stopAt);
  // Each step: nullptr, or what was wrong with the data.
  const char* FlagBit(BitInput& in, unsigned& bit);
  const char* Literal(BitInput& in, uint64_t& written);
  const char* LongMatch(BitInput& in, uint64_t& written);
  const char* ShortMatch(BitInput& in, uint64_t& written);
  void Copy(uint64_t& written, uint32_t distance, uint32_t length);
  void Remember(uint32_t distance, uint32_t length);

  const Rar15Codes codes_;
  StreamBits bits_;
  LzWindow window_;
  bool usable_ = false;  // the previous entry ended cleanly: a solid one may follow

  // Running averages, and what they steer.
  uint32_t averageLiteral_ = 0;
  uint32_t averageDistance_ = 0;
  uint32_t averageLength_ = 0;
  uint32_t averageSelector_ = 0;
  uint32_t averageNear_ = 0;  // of long matches close by with the shortest length
  uint32_t longDistanceFrom_ = 0;  // long matches this far away are one longer
  uint32_t literalWeight_ = 0;
  uint32_t matchWeight_ = 0;
  uint32_t literalRun_ = 0;
  bool alternateSelectors_ = false;

  RankTable flagRanks_;
  RankTable literalRanks_;
  RankTable distanceRanks_;
  uint8_t nearDistances_[256] = {};

  uint32_t recent_[4] = {};
  unsigned recentIndex_ = 0;
  uint32_t lastDistance_ = 0;
  uint32_t lastLength_ = 0;

  // Per entry.
  unsigned flags_ = 0;
  unsigned flagBits_ = 0;
  bool stored_ = false;
  unsigned repeats_ = 0;
};

}  // namespace unrar::rar15
