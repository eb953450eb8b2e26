// Finding the RAR marker, which self-extracting archives put after their
// executable stub: it is searched for within the first MiB only.
#pragma once

#include <cstdint>

namespace unrar {

class VolumeFile;

constexpr uint64_t kSfxSearchLimit = 1024 * 1024;

struct SignatureHit {
  int format = 0;       // 4 or 5
  uint64_t offset = 0;  // where the marker starts
  uint64_t headerStart = 0;  // first byte after the marker
};

// The first marker at or after `from` that starts below kSfxSearchLimit.
// False when there is none (or the file cannot be read).
bool FindSignature(VolumeFile& file, uint64_t from, SignatureHit& hit);

// The file starts with the marker of RAR 1.3/1.4 archives ("RE~^"), a
// format before the one this module reads.
bool StartsAsPre15Archive(VolumeFile& file);

}  // namespace unrar
