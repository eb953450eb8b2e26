// The filters a RAR 2.9 stream has announced: the programs defined so far
// (later announcements refer to them by number, also across the entries of
// a solid stream) and the blocks still waiting to be filtered, in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "decode/rar29/FilterKind.h"
#include "decode/rar29/FilterTransform.h"

namespace unrar::rar29 {

struct PendingFilter {
  FilterKind kind = FilterKind::kUnknown;
  uint64_t start = 0;  // in the decoder's output stream
  uint32_t size = 0;
  FilterRegisters regs;
};

class FilterQueue {
public:
  // Forgets programs and pending blocks (a new, non-solid stream).
  void Clear();

  // Zero bytes the caller puts after an announcement's bytes: more than its
  // fields can read past the end before the reader's check stops them.
  static constexpr std::size_t kPadding = 64;

  // Reads one announcement: `flags` and the `size` bytes that followed it
  // (and kPadding zeros after them), made when the stream had produced
  // `position` bytes. nullptr when it was taken; otherwise why it was
  // refused (a damaged stream).
  const char* Announce(unsigned flags, const uint8_t* data, std::size_t size, uint64_t position);

  bool Empty() const { return pending_.empty(); }
  const PendingFilter& Front() const { return pending_.front(); }
  void PopFront() { pending_.pop_front(); }
  // More blocks waiting at once than any archiver writes: a damaged stream.
  // Only blocks not yet filtered count; the decoder runs the finished ones
  // before it reads the next announcement.
  static constexpr std::size_t kMaxPending = 8192;

private:
  struct Program {
    FilterKind kind = FilterKind::kUnknown;
    uint32_t lastSize = 0;
    uint32_t uses = 0;
  };

  std::vector<Program> programs_;
  std::deque<PendingFilter> pending_;
  std::size_t lastProgram_ = 0;
};

}  // namespace unrar::rar29
