#include "decode/ppmd/RangeDecoder.h"

namespace unrar::ppmd {

bool RangeDecoder::Init(ByteFeed& feed) {
  feed_ = &feed;
  low_ = 0;
  range_ = 0xFFFFFFFFu;
  code_ = 0;
  for (int i = 0; i < 4; ++i) code_ = (code_ << 8) | feed.NextByte();
  failed_ = code_ == 0xFFFFFFFFu;
  return !failed_;
}

void RangeDecoder::Normalize() {
  for (;;) {
    if ((low_ ^ (low_ + range_)) >= kTop) {
      if (range_ >= kBottom) return;
      range_ = (0u - low_) & (kBottom - 1);
      if (range_ == 0) {
        // No encoder leaves an empty interval; only damage gets here.
        failed_ = true;
        range_ = 1;
        return;
      }
    }
    code_ = (code_ << 8) | feed_->NextByte();
    range_ <<= 8;
    low_ <<= 8;
  }
}

}  // namespace unrar::ppmd
