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
  // earlier try at it stopped); nothing up to there is reported again.
  ProgressSink(const ProgressReport& report, const EntryHeader& header, UnpackSink& next, uint64_t reported = 0)
      : report_(report), header_(header), next_(next), nextReport_(reported > 0 ? reported + 1 : kReportEvery) {}

  int Put(const uint8_t* data, std::size_t size) override;

private:
  const ProgressReport& report_;
  const EntryHeader& header_;
  UnpackSink& next_;
  uint64_t done_ = 0;
  uint64_t nextReport_;
};

}  // namespace unrar
