// Drives the module through its entry points the way a caller does: open in
// extract mode, then read a header and process it until the headers end.
// Unlike the program it goes on after a failed entry, so that one run shows
// the outcome of every entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RarLibrary.h"
#include "EntryPoints.h"

namespace unrar::test {

struct EntryOutcome {
  std::string name;
  unsigned flags = 0;
  unsigned method = 0;  // 0 stored
  uint64_t size = 0;
  uint32_t crc = 0;
  int result = 0;  // of RARProcessFile
};

struct RunOutcome {
  int openResult = 0;
  std::vector<EntryOutcome> entries;
  int endResult = 0;  // the RARReadHeaderEx result that ended the walk

  int Failures() const;
  std::string Describe() const;  // one line per entry, for failure messages
};

// operation: RAR_SKIP, RAR_TEST or RAR_EXTRACT; dest may be empty (null folder).
// openMode RAR_OM_LIST allows only RAR_SKIP.
RunOutcome RunArchive(const std::string& archive, int operation, const std::string& dest,
                      unsigned openMode = RAR_OM_EXTRACT);

}  // namespace unrar::test
