// Lists an archive through the module's entry points exactly as the archive
// wrapper does (open in list mode, read a header, skip, repeat), keeping
// what each header record said.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "RarLibrary.h"

namespace unrar_test {

struct ListedEntry {
  std::string name;
  uint64_t packed = 0;
  uint64_t unpacked = 0;
  unsigned flags = 0;
  uint32_t crc = 0;
  unsigned attributes = 0;
  unsigned method = 0;
};

struct Listing {
  unsigned openResult = 0;
  unsigned archiveFlags = 0;
  std::vector<ListedEntry> entries;
  int endResult = 0;  // the non-zero result that ended the walk
};

// Stops after maxEntries entries so that a runaway walk fails a test instead of hanging it.
Listing ListWithModule(const std::string& path, size_t maxEntries = 10'000'000);

// A real archive by name; a test checks it with TAMBLO_REQUIRE_FIXTURE first.
std::string Fixture(const std::string& name);

}  // namespace unrar_test
