// Whether libarchive's current entry is the entry the header reader found.
//
// The two walk the same archive side by side; the header reader is the
// authority, and an entry on which they disagree (name, size or kind) is not
// extracted. Known differences of libarchive 3.6.2 that are not
// disagreements: it reports links with size 0, turns '\' into '/' in RAR
// 1.5-4.x names, may give a RAR 1.5-4.x name it could not convert as raw
// bytes (compared only when they are valid UTF-8), and reports a mode of 0 as
// file type 0. Its RAR 1.5-4.x quirk of taking a second entry of the same
// name for a volume continuation shows as a missing name: a disagreement.
#pragma once

#include "EntryHeader.h"
#include "ArchiveReader.h"

namespace unrar {

class EntryAgreement {
public:
  static bool Agrees(const EntryHeader& header, const DecodedEntry& decoded);
};

}  // namespace unrar
