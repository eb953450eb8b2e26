/*
 * Opens an archive through the module's entry points and turns the walk into plain data for the
 * tests. Each header read is followed by processing its entry, and both outcomes go into one
 * record. A failed open returns early with no entries; otherwise the walk ends at the first
 * nonzero header result, which is kept.
 */
#include "ModuleRun.h"

#include <cstring>
#include <sstream>

#include "RarLibrary.h"

namespace unrar::test {

int RunOutcome::Failures() const {
  int n = 0;
  for (const auto& e : entries) n += e.result != 0;
  return n;
}

std::string RunOutcome::Describe() const {
  std::ostringstream out;
  out << "open " << openResult << ", end " << endResult << "\n";
  for (const auto& e : entries) out << "  " << e.name << " (" << e.size << ", method " << e.method << ") -> " << e.result << "\n";
  return out.str();
}

RunOutcome RunArchive(const std::string& archive, int operation, const std::string& dest, unsigned openMode) {
  RunOutcome run;
  RAROpenArchiveDataEx open{};
  open.ArcName = archive.c_str();
  open.OpenMode = openMode;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  run.openResult = static_cast<int>(open.OpenResult);
  if (!handle) return run;
  // Bounded: a module that never ends its walk fails the test instead of hanging it.
  for (int i = 0; i < 1000000; ++i) {
    RARHeaderDataEx header{};
    const int rc = RARReadHeaderEx(handle, &header);
    if (rc != 0) {
      run.endResult = rc;
      break;
    }
    EntryOutcome e;
    e.name.assign(header.FileName, strnlen(header.FileName, sizeof header.FileName));
    e.flags = header.Flags;
    // The size arrives in two 32-bit halves: high 1 and low 5 give 4294967301. Without the cast
    // the shift would lose the high half.
    e.size = (static_cast<uint64_t>(header.UnpSizeHigh) << 32) | header.UnpSize;
    e.crc = header.FileCRC;
    e.method = header.Method;
    e.result = RARProcessFile(handle, operation, dest.empty() ? nullptr : dest.c_str(), nullptr);
    run.entries.push_back(e);
  }
  RARCloseArchive(handle);
  return run;
}

}  // namespace unrar::test
