/*
 * Codes an entry's bytes with the PPMd model and a range encoder. Begin puts the block's flags and
 * parameters straight into the encoder's byte string, Put runs the model once for each symbol, and
 * the coded bytes follow in the same string until Finish hands it over. The calls must therefore
 * come in the order Begin, Feed, Finish. A failure sets failed_, which stops further coding until
 * Finish reports and resets it.
 */
#include "PpmdCompressor.h"

#include "decode/ppmd/PpmdCoding.h"

namespace rarwriter {

namespace {

constexpr uint32_t kTop = 1u << 24;
constexpr uint32_t kBottom = 1u << 15;
constexpr uint8_t kLiteralEscape = 1;
constexpr uint8_t kEndOfData = 2;

// The carry-less range encoder the module's RangeDecoder reads: the same
// 32-bit steps, with the settled top byte of `low` going out.
class RangeEncoder {
 public:
  // Scales the range to units of 1/total. Take multiplies by the symbol's share, so each Take
  // needs an Open before it.
  void Open(uint32_t total) { range_ /= total; }
  void Take(uint32_t below, uint32_t size) {
    low_ += below * range_;
    range_ *= size;
    for (;;) {
      if ((low_ ^ (low_ + range_)) >= kTop) {
        if (range_ >= kBottom) return;
        // The top byte is still open but the range is too small, so the range is cut at the next
        // 32 KiB boundary and no carry can occur. With low_ 0x12FFFFF0 and range_ 0x20, the range
        // becomes 0x10.
        range_ = (0u - low_) & (kBottom - 1);
      }
      Emit();
      range_ <<= 8;
    }
  }
  void Flush() {
    // Four bytes bring out all 32 bits of low_.
    for (int i = 0; i < 4; ++i) Emit();
    low_ = 0;
    range_ = 0xFFFFFFFFu;
  }
  std::string& Bytes() { return bytes_; }

 private:
  void Emit() {
    bytes_.push_back(static_cast<char>(low_ >> 24));
    low_ <<= 8;
  }
  uint32_t low_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
  std::string bytes_;
};

// The encoding side of the model's walk: the symbol is known.
class EncodeSide {
 public:
  EncodeSide(RangeEncoder& rc, uint8_t symbol) : rc_(rc), symbol_(symbol) {}
  void Open(uint32_t total) { rc_.Open(total); }
  bool Picks(uint32_t, uint32_t, uint8_t symbol) const { return symbol == symbol_; }
  bool Fits(uint32_t) const { return true; }
  void Take(uint32_t below, uint32_t freq) { rc_.Take(below, freq); }
  // A binary choice: the offered symbol takes the first chance0 units, and anything else takes the
  // remainder.
  unsigned Bit(uint32_t chance0, uint8_t symbol) {
    rc_.Open(unrar::ppmd::kBinaryTotal);
    if (symbol == symbol_) {
      rc_.Take(0, chance0);
      return 0;
    }
    rc_.Take(chance0, unrar::ppmd::kBinaryTotal - chance0);
    return 1;
  }

 private:
  RangeEncoder& rc_;
  uint8_t symbol_;
};

// The flags byte's order field: orders up to 16 as order - 1, longer ones
// in steps of 3.
unsigned OrderField(unsigned order) { return order <= 16 ? order - 1 : 15 + (order - 16) / 3; }

}  // namespace

class PpmdCompressor::Coder {
 public:
  unrar::ppmd::PpmdModel model;
  RangeEncoder rc;
};

PpmdCompressor::PpmdCompressor(const PpmdSettings& settings)
    : settings_(settings), coder_(std::make_unique<Coder>()) {}

PpmdCompressor::~PpmdCompressor() = default;

bool PpmdCompressor::ValidOrder(unsigned order) {
  // Above 16 only every third order has its own field value: 19 gives 16, and 20 would give 16
  // too. Order 64 gives 31, which fills the five bits below 0x20.
  return order >= 2 && order <= 64 && (order <= 16 || (order - 16) % 3 == 0);
}

void PpmdCompressor::Begin(bool newModel) {
  std::string& out = coder_->rc.Bytes();
  out.clear();
  unsigned flags = OrderField(settings_.order);
  // A model that is not ready is started anew even if the caller asked to continue. Only a new
  // model can declare memory size and escape byte.
  if (newModel || !coder_->model.Ready()) {
    flags |= 0x20;
    if (settings_.escape >= 0) flags |= 0x40;
    if (!coder_->model.Start(settings_.memoryMb << 20, settings_.order)) failed_ = true;
  }
  out.push_back(static_cast<char>(0x80 | flags));
  // Stored less one so that 256 fits in a byte as 255.
  if (flags & 0x20) out.push_back(static_cast<char>(settings_.memoryMb - 1));
  if (flags & 0x40) {
    escape_ = static_cast<unsigned>(settings_.escape);
    out.push_back(static_cast<char>(escape_));
  }
}

void PpmdCompressor::Put(uint8_t symbol) {
  EncodeSide side(coder_->rc, symbol);
  // The model returns the symbol it coded, and a different one means that the two sides no longer
  // agree.
  if (!failed_ && coder_->model.Code(side) != symbol) failed_ = true;
}

void PpmdCompressor::Feed(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size && !failed_; ++i) {
    Put(data[i]);
    // A data byte equal to the escape would read as a command, so with escape 2 it goes out as 2,
    // 1.
    if (data[i] == escape_) Put(kLiteralEscape);
  }
}

bool PpmdCompressor::Finish(std::string& packed) {
  if (settings_.endCommand) {
    Put(static_cast<uint8_t>(escape_));
    Put(kEndOfData);
  }
  coder_->rc.Flush();
  packed.swap(coder_->rc.Bytes());
  coder_->rc.Bytes().clear();
  // After a failure the model's state cannot be continued by the next entry.
  if (failed_) coder_->model.Discard();
  const bool ok = !failed_;
  failed_ = false;
  return ok;
}

}  // namespace rarwriter
