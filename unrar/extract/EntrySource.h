// Where an entry's packed bytes come from: the one place that decides how
// they are read (parts across volumes, and any layer over them).
#pragma once

#include <memory>

#include "headers/EntryHeader.h"
#include "stream/VolumeReader.h"
#include "stream/PackedSource.h"

namespace unrar {

struct EntryKeys;

// The entry's packed data, in order; null with result set when it cannot be
// read (RAR_MISSING_PASSWORD for encrypted data without keys, ...). An
// encrypted entry's data is decrypted with the cipher taken from `keys`.
// The source refers to header and volumes, which must outlive it.
std::unique_ptr<PackedSource> OpenEntrySource(const EntryHeader& header, VolumeReader& volumes, EntryKeys* keys,
                                              int& result);

}  // namespace unrar
