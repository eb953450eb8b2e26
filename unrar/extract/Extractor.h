// Extract mode of the module: turns entries the header reader found into
// files below a destination folder, decoding through libarchive.
//
// The archive session creates one Extractor per extract-mode open, gives it
// every entry header in archive order, and forwards RARProcessFile to it.
//
// Contract as implemented (ArchiveExtractor): Create fails only without
// volumes or without a UTF-8 locale on the system; a set libarchive cannot
// read makes every entry fail instead. OnHeader always returns RAR_SUCCESS
// (the header walk goes on whatever the decoder thinks); an entry that
// cannot be decoded fails in Process. Process with RAR_SKIP always returns
// RAR_SUCCESS. Process may be left out for an entry: the next OnHeader skips.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EntryHeader.h"

namespace unrar {

class Extractor {
public:
  // volumes: every volume of the set, in order, as found at open.
  // On failure returns null and sets result to a RAR_* code.
  static std::unique_ptr<Extractor> Create(const std::vector<std::string>& volumes, int& result);
  virtual ~Extractor() = default;

  // Called once per entry, in archive order, right after the header reader produced it.
  virtual int OnHeader(const EntryHeader& header) = 0;

  // RAR_SKIP, RAR_TEST or RAR_EXTRACT on the entry last given to OnHeader.
  // destFolder may be null (the current folder is then the destination).
  virtual int Process(const EntryHeader& header, int operation, const char* destFolder) = 0;
};

}  // namespace unrar
