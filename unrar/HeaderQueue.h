// The header walk of a session with a look ahead: entries walked early wait
// here, with the walk's results, until the caller reads them in order. The
// caller sees the same entries and results at the same points as without
// it; what moves earlier is only the reading of headers, and never past the
// volume the caller is in: the next one is opened by the caller's own
// Next, when the walk without a look ahead would open it too.
#pragma once

#include <cstddef>
#include <deque>

#include "extract/UpcomingEntries.h"
#include "headers/HeaderWalker.h"

namespace unrar {

class HeaderQueue final : public UpcomingEntries {
public:
  explicit HeaderQueue(HeaderWalker& walker) : walker_(walker) {}

  // As HeaderWalker::Next.
  int Next(EntryHeader& entry);
  int Peek(std::size_t ahead, const EntryHeader*& entry) override;

private:
  struct Walked {
    int result = 0;
    EntryHeader header;
  };

  HeaderWalker& walker_;
  std::deque<Walked> walked_;
};

}  // namespace unrar
