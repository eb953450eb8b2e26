// Where an entry's packed bytes come from: the one place that decides how
// they are read (parts across volumes, and any layer over them).
#pragma once

#include <memory>

#include "EntryHeader.h"
#include "VolumeReader.h"
#include "decode/PackedSource.h"

namespace unrar {

// The entry's packed data, in order; null with result set when it cannot be
// read (RAR_MISSING_PASSWORD for encrypted data, ...). The source refers to
// header and volumes, which must outlive it.
std::unique_ptr<PackedSource> OpenEntrySource(const EntryHeader& header, VolumeReader& volumes, int& result);

}  // namespace unrar
