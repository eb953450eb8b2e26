// Many-entry archives for benchmarks and scale tests, streamed entry by entry.
// Names carry non-ASCII characters on purpose ("dossier-é-17/fichier-ü-00042.txt")
// so name conversion is part of what gets measured.
#pragma once

#include <cstdint>
#include <string>

#include "RarWriter.h"

namespace rarwriter {

struct TreeShape {
  uint64_t files = 0;
  uint64_t folders = 0;    // 0: all files at the top level
  uint64_t fileSize = 0;   // bytes per file
  bool directoryEntries = true;  // one entry per folder, before the files
  NameEncoding nameEncoding = NameEncoding::Auto;  // RAR4 only
};

std::string GeneratedFolderName(uint64_t folder, const TreeShape& shape);
std::string GeneratedFileName(uint64_t index, const TreeShape& shape);
// Deterministic, differs per file in its first bytes.
std::string GeneratedContent(uint64_t index, uint64_t size);

bool GenerateTree(RarWriter& writer, const TreeShape& shape);

}  // namespace rarwriter
