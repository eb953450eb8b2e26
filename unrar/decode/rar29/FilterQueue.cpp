#include "decode/rar29/FilterQueue.h"

#include "decode/BitInput.h"

namespace unrar::rar29 {

namespace {

constexpr std::size_t kMaxPrograms = 1024;
constexpr uint32_t kMaxCode = 0x10000;
constexpr uint32_t kMaxGlobalData = 0x1FC0;

// The variable-length numbers of filter announcements: a 2-bit size
// selector, then 4, 8 (small negatives folded in), 16 or 32 bits. At most
// 34 bits, all from one refill.
uint32_t ReadNumber(BitInput& in) {
  in.Refill();
  switch (in.Read(2)) {
    case 0:
      return in.Read(4);
    case 1: {
      const uint32_t v = in.Read(8);
      if (v >= 16) return v;
      return 0xFFFFFF00u | (v << 4) | in.Read(4);
    }
    case 2:
      return in.Read(16);
    default:
      return in.Read(32);
  }
}

// Whole bytes left before the announcement's end (0 past it).
std::size_t BytesLeft(const BitInput& in) {
  return in.Position() < in.Limit() ? static_cast<std::size_t>((in.Limit() - in.Position()) / 8) : 0;
}

}  // namespace

void FilterQueue::Clear() {
  programs_.clear();
  pending_.clear();
  lastProgram_ = 0;
}

const char* FilterQueue::Announce(unsigned flags, const uint8_t* data, std::size_t size, uint64_t position) {
  // Fields are read unchecked (the padding takes what a short announcement
  // lacks: at most ten numbers and a mask before the first check), the
  // byte runs only within BytesLeft(); Overrun() judges the whole.
  BitInput in;
  in.Reset(data, size);
  std::size_t index = lastProgram_;
  if (flags & 0x80) {
    uint32_t number = ReadNumber(in);
    if (in.Overrun()) return "filter announcement shorter than its fields";
    if (number == 0) {
      programs_.clear();
      pending_.clear();
      index = 0;
    } else {
      index = number - 1;
    }
  }
  if (index > programs_.size()) return "filter refers to a program never defined";
  if (index == programs_.size() && programs_.size() == kMaxPrograms) return "more filter programs than any archiver defines";
  const bool isNew = index == programs_.size();
  lastProgram_ = index;

  PendingFilter filter;
  filter.start = position + ReadNumber(in);
  if (flags & 0x40) filter.start += 258;
  filter.size = (flags & 0x20) ? ReadNumber(in) : (isNew ? 0 : programs_[index].lastSize);

  uint32_t uses = isNew ? 0 : programs_[index].uses + 1;
  filter.regs.r[3] = 0x3C000;
  filter.regs.r[4] = filter.size;
  filter.regs.r[5] = uses;
  if (flags & 0x10) {
    uint32_t mask = in.ReadSlow(7);
    for (unsigned i = 0; i < 7; ++i)
      if (mask & (1u << i)) filter.regs.r[i] = ReadNumber(in);
  }

  if (isNew) {
    uint32_t codeSize = ReadNumber(in);
    if (codeSize == 0 || codeSize > kMaxCode || codeSize > BytesLeft(in)) return "filter program size impossible";
    std::vector<uint8_t> code(codeSize);
    uint8_t check = 0;
    for (uint32_t i = 0; i < codeSize; ++i) {
      code[i] = static_cast<uint8_t>(in.ReadSlow(8));
      if (i > 0) check ^= code[i];
    }
    if (check != code[0]) return "filter program fails its check byte";
    programs_.push_back(Program{IdentifyFilter(code.data(), code.size()), 0, 0});
  }
  if (flags & 0x08) {
    uint32_t globalSize = ReadNumber(in);
    if (globalSize > kMaxGlobalData || globalSize > BytesLeft(in)) return "filter global data size impossible";
    // The standard programs read no global data; it is only stepped over.
    for (uint32_t i = 0; i < globalSize; ++i) in.ReadSlow(8);
  }
  if (in.Overrun()) return "filter announcement shorter than its fields";

  Program& program = programs_[index];
  program.lastSize = filter.size;
  program.uses = uses;
  filter.kind = program.kind;
  if (pending_.size() >= kMaxPending) return "more filtered blocks pending than any archiver writes";
  pending_.push_back(filter);
  return nullptr;
}

}  // namespace unrar::rar29
