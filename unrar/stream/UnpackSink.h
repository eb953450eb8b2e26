// Where a decoder hands its output, in order. The sink may be a file being
// written, a checksum only (testing, or skipping inside a solid archive), or
// both; the decoder never knows which.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unrar {

class UnpackSink {
public:
  virtual ~UnpackSink() = default;

  // RAR_SUCCESS, or a RAR_* result that stops decoding at once (a failed
  // write, a cancel). `data` is only valid during the call.
  virtual int Put(const uint8_t* data, std::size_t size) = 0;
};

}  // namespace unrar
