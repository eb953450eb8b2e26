#include "decode/rar29/FilterQueue.h"

namespace unrar::rar29 {

namespace {

constexpr std::size_t kMaxPrograms = 1024;
constexpr uint32_t kMaxCode = 0x10000;
constexpr uint32_t kMaxGlobalData = 0x1FC0;

// MSB-first bits over the announcement's bytes. Reading past the end marks
// the announcement damaged instead of inventing bits.
class AnnouncementBits {
public:
  AnnouncementBits(const uint8_t* data, std::size_t size) : data_(data), bits_(size * 8) {}

  uint32_t Bits(unsigned count) {
    uint32_t v = 0;
    for (unsigned i = 0; i < count; ++i) {
      if (pos_ >= bits_) {
        overrun_ = true;
        return 0;
      }
      v = (v << 1) | ((data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1u);
      ++pos_;
    }
    return v;
  }
  // The variable-length numbers of filter announcements: a 2-bit size
  // selector, then 4, 8 (small negatives folded in), 16 or 32 bits.
  uint32_t Number() {
    switch (Bits(2)) {
      case 0:
        return Bits(4);
      case 1: {
        uint32_t v = Bits(8);
        if (v >= 16) return v;
        return 0xFFFFFF00u | (v << 4) | Bits(4);
      }
      case 2:
        return Bits(16);
      default:
        return Bits(32);
    }
  }
  std::size_t BytesLeft() const { return (bits_ - pos_) / 8; }
  bool Overrun() const { return overrun_; }

private:
  const uint8_t* data_;
  std::size_t bits_;
  std::size_t pos_ = 0;
  bool overrun_ = false;
};

}  // namespace

void FilterQueue::Clear() {
  programs_.clear();
  pending_.clear();
  lastProgram_ = 0;
}

const char* FilterQueue::Announce(unsigned flags, const uint8_t* data, std::size_t size, uint64_t position) {
  AnnouncementBits in(data, size);
  std::size_t index = lastProgram_;
  if (flags & 0x80) {
    uint32_t number = in.Number();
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
  filter.start = position + in.Number();
  if (flags & 0x40) filter.start += 258;
  filter.size = (flags & 0x20) ? in.Number() : (isNew ? 0 : programs_[index].lastSize);

  uint32_t uses = isNew ? 0 : programs_[index].uses + 1;
  filter.regs.r[3] = 0x3C000;
  filter.regs.r[4] = filter.size;
  filter.regs.r[5] = uses;
  if (flags & 0x10) {
    uint32_t mask = in.Bits(7);
    for (unsigned i = 0; i < 7; ++i)
      if (mask & (1u << i)) filter.regs.r[i] = in.Number();
  }

  if (isNew) {
    uint32_t codeSize = in.Number();
    if (codeSize == 0 || codeSize > kMaxCode || codeSize > in.BytesLeft()) return "filter program size impossible";
    std::vector<uint8_t> code(codeSize);
    uint8_t check = 0;
    for (uint32_t i = 0; i < codeSize; ++i) {
      code[i] = static_cast<uint8_t>(in.Bits(8));
      if (i > 0) check ^= code[i];
    }
    if (check != code[0]) return "filter program fails its check byte";
    programs_.push_back(Program{IdentifyFilter(code.data(), code.size()), 0, 0});
  }
  if (flags & 0x08) {
    uint32_t globalSize = in.Number();
    if (globalSize > kMaxGlobalData || globalSize > in.BytesLeft()) return "filter global data size impossible";
    // The standard programs read no global data; it is only stepped over.
    for (uint32_t i = 0; i < globalSize; ++i) in.Bits(8);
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
