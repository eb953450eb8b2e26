// Positional reads from the volumes of one archive, by index into the list
// the header walker builds.
//
// The volume last read stays open, so the entries of one volume cost one
// open in all; reading never moves the walker's own position. A volume that
// is gone by now reads as RAR_MISSING_VOLUME.
//
// Large reads go straight into the caller's buffer. Small ones (the data of
// small entries, which lie one after another) are served from a read-ahead
// window, so a hundred thousand small files cost a few hundred reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/UniqueFd.h"

namespace unrar {

class VolumeReader {
public:
  explicit VolumeReader(const std::vector<std::string>& volumes) : volumes_(volumes) {}
  VolumeReader(const VolumeReader&) = delete;
  VolumeReader& operator=(const VolumeReader&) = delete;

  // Up to count bytes at offset of the volume; the count read (0 only at
  // the end of the file), or a negated RAR_* result.
  long ReadAt(uint32_t volume, uint64_t offset, uint8_t* destination, std::size_t count);

  // The volume's descriptor, opened on demand; -1 with result set on failure.
  int Descriptor(uint32_t volume, int& result);

private:
  long ReadDirect(int fd, uint64_t offset, uint8_t* destination, std::size_t count);

  const std::vector<std::string>& volumes_;
  UniqueFd fd_;
  uint32_t openVolume_ = 0;

  std::vector<uint8_t> ahead_;  // bytes of the open volume from aheadOffset_ on
  uint64_t aheadOffset_ = 0;
  std::size_t aheadLength_ = 0;
};

}  // namespace unrar
