// An entry's file as the last sink of its data: what comes in is written.
#pragma once

#include "AtomicFile.h"
#include "stream/UnpackSink.h"

namespace unrar {

class FileSink final : public UnpackSink {
public:
  explicit FileSink(AtomicFile& file) : file_(file) {}

  int Put(const uint8_t* data, std::size_t size) override { return file_.Write(data, size); }

private:
  AtomicFile& file_;
};

}  // namespace unrar
