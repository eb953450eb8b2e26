// Counts an entry's output on its way to the next sink and reports it to
// the caller every kReportEvery bytes, so a long entry shows progress and
// can be cancelled in the middle (the next sink's unfinished file is then
// discarded by its owner). Between reports it costs an addition and a
// comparison per block.
#pragma once

#include <cstdint>

#include "headers/EntryHeader.h"
#include "ProgressReport.h"
#include "stream/UnpackSink.h"

namespace unrar {

class ProgressSink final : public UnpackSink {
public:
  static constexpr uint64_t kReportEvery = 1u << 20;

  // reported: what the caller was already told of this entry (when an
  // earlier try at it stopped); the points up to there are passed silently,
  // so the reports go on where that try left them.
  ProgressSink(const ProgressReport& report, const EntryHeader& header, UnpackSink& next, uint64_t reported = 0)
      : report_(report), header_(header), next_(next), silentUpTo_(reported) {}

  int Put(const uint8_t* data, std::size_t size) override;

  // The rule for where an entry's reports fall: after the piece that takes
  // the output to or past next, the next one kReportEvery further on. A
  // decoder's pieces set the points; anything counting the same pieces
  // (a worker ahead of the caller) finds the same ones.
  class Points {
  public:
    // Whether done (the bytes so far, after a piece) is a report point.
    bool Reached(uint64_t done) {
      if (done < next_) return false;
      next_ = done + kReportEvery;
      return true;
    }

  private:
    uint64_t next_ = kReportEvery;
  };

private:
  const ProgressReport& report_;
  const EntryHeader& header_;
  UnpackSink& next_;
  uint64_t done_ = 0;
  Points points_;
  uint64_t silentUpTo_;
};

}  // namespace unrar
