// The packed bytes of one entry, read part after part across its volumes
// straight into the caller's buffer (no copy of our own in between).
//
// A part that ends early (the volume shrank since its header was read)
// ends the stream with RAR_READ_ERROR; a volume that cannot be found any
// more with RAR_MISSING_VOLUME.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "DataPart.h"
#include "VolumeReader.h"
#include "PackedSource.h"

namespace unrar {

class PartStream final : public PackedSource {
public:
  PartStream(VolumeReader& volumes, const std::vector<DataPart>& parts) : volumes_(volumes), parts_(parts) {}

  int Read(uint8_t* destination, std::size_t capacity, std::size_t& got) override;

  uint64_t Remaining() const;

private:
  VolumeReader& volumes_;
  const std::vector<DataPart>& parts_;
  std::size_t part_ = 0;
  uint64_t doneInPart_ = 0;
};

}  // namespace unrar
