/*
 * Turns one channel's residuals into bytes by a weighted prediction that corrects itself: Decode
 * tallies in errors_ how each possible weight change would have done, and every 32nd byte Adapt
 * applies the best and clears the tallies.
 */
#include "AudioChannel.h"

namespace unrar::rar20 {

namespace {

int Signed8(unsigned value) { return static_cast<int>(static_cast<int8_t>(static_cast<uint8_t>(value))); }
uint32_t Distance(int a, int b) { return static_cast<uint32_t>(a > b ? a - b : b - a); }

}  // namespace

uint8_t AudioChannel::Decode(unsigned residual, int& lastDelta) {
  ++count_;
  int* d = deltas_;
  d[3] = d[2];
  d[2] = d[1];
  // d[0] still holds the previous delta here, so this is the change between the last two deltas;
  // it must precede the next line.
  d[1] = ownDelta_ - d[0];
  d[0] = ownDelta_;
  const int* w = weights_;
  const int sum = 8 * static_cast<int>(lastByte_) + w[0] * d[0] + w[1] * d[1] + w[2] * d[2] + w[3] * d[3] +
                  w[4] * lastDelta;
  const unsigned predicted = static_cast<unsigned>(sum >> 3) & 0xFF;
  const unsigned byte = (predicted - residual) & 0xFF;

  // How each single weight change would have fared on this byte.
  const int error = Signed8(residual) * 8;
  errors_[0] += Distance(error, 0);
  for (unsigned i = 0; i < 4; ++i) {
    errors_[1 + 2 * i] += Distance(error, d[i]);
    errors_[2 + 2 * i] += Distance(error, -d[i]);
  }
  errors_[9] += Distance(error, lastDelta);
  errors_[10] += Distance(error, -lastDelta);

  ownDelta_ = lastDelta = Signed8(byte - lastByte_);
  lastByte_ = byte;
  if ((count_ & 31) == 0) Adapt();
  return static_cast<uint8_t>(byte);
}

void AudioChannel::Adapt() {
  unsigned best = 0;
  for (unsigned i = 1; i < 11; ++i) {
    if (errors_[i] < errors_[best]) best = i;
  }
  for (uint32_t& e : errors_) e = 0;
  if (best == 0) return;
  int& weight = weights_[(best - 1) / 2];
  // Odd entries stand for lowering a weight, even ones for raising it. The tests hold weights
  // within -17..16.
  if (best & 1) {
    if (weight >= -16) --weight;
  } else if (weight < 16) {
    ++weight;
  }
}

}  // namespace unrar::rar20
