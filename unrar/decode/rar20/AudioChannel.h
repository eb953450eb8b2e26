// One channel of RAR 2.0's multimedia mode: each byte is predicted from the
// channel's last byte and deltas and the delta of the byte decoded last
// (whatever its channel), and the coded symbol is the prediction's error.
// Every 32 bytes the channel nudges the one weight whose sign flip would
// have made its errors smallest.
#pragma once

#include <cstdint>

namespace unrar::rar20 {

class AudioChannel {
public:
  // The byte for `residual` (0..255). `lastDelta` is shared by all channels
  // of the stream and updated here.
  uint8_t Decode(unsigned residual, int& lastDelta);

private:
  void Adapt();

  int weights_[5] = {};
  int deltas_[4] = {};
  int ownDelta_ = 0;
  unsigned lastByte_ = 0;
  unsigned count_ = 0;
  uint32_t errors_[11] = {};
};

}  // namespace unrar::rar20
