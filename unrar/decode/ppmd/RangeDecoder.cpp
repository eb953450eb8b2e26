#include "decode/ppmd/RangeDecoder.h"

namespace unrar::ppmd {

bool RangeDecoder::Init(StreamBits& stream) {
  stream_ = &stream;
  next_ = end_ = stream.NextByte();
  stream.TakeBytes(next_, end_);
  broken_ = false;
  low_ = 0;
  range_ = 0xFFFFFFFFu;
  code_ = 0;
  for (int i = 0; i < 4; ++i) code_ = code_ << 8 | TakeByte();
  // All ones would leave no room for any symbol above the value.
  if (code_ == 0xFFFFFFFFu) broken_ = true;
  return !broken_;
}

bool RangeDecoder::AtDataEnd() {
  if (next_ == end_) stream_->TakeBytes(next_, end_);
  return next_ == end_;
}

uint8_t RangeDecoder::TakeByteAtEnd() {
  if (stream_->TakeBytes(next_, end_) == 0 && next_ != end_) return *next_++;
  broken_ = true;  // the data ended (or failed) inside the block
  return 0;
}

bool RangeDecoder::WantsByte() {
  const bool topSettled = (low_ ^ (low_ + range_)) < kTop;
  if (topSettled) return true;
  if (range_ >= kBottom) return false;
  // Too narrow to go on, yet its ends still differ in the top byte: the
  // carry-less coder gives up the part above the next 2^15 boundary.
  range_ = (0u - low_) & (kBottom - 1);
  if (range_ != 0) return true;
  broken_ = true;  // no coder leaves an empty interval
  range_ = 1;
  return false;
}

void RangeDecoder::Normalize() {
  while (WantsByte()) {
    code_ = code_ << 8 | TakeByte();
    range_ <<= 8;
    low_ <<= 8;
  }
}

}  // namespace unrar::ppmd
