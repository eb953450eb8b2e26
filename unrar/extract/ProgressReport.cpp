/*
 * Packs each report into a zeroed struct on the stack and calls the callback synchronously.
 */
#include "ProgressReport.h"

namespace unrar {

int ProgressReport::Report(const std::string& entryName, uint64_t done, uint64_t size) const {
  if (!callback_) return RAR_SUCCESS;
  RARProgress progress{};
  // Borrows the string's buffer, so the pointer holds only while entryName lives unchanged.
  progress.EntryName = entryName.c_str();
  progress.EntryDone = done;
  progress.EntrySize = size;
  // Zero from the callback means stop.
  return callback_(RAR_MSG_PROGRESS, &progress, userData_) != 0 ? RAR_SUCCESS : RAR_CANCELLED;
}

void ProgressReport::ReportAhead(uint64_t bytes, unsigned entries) const {
  if (!callback_ || (bytes == 0 && entries == 0)) return;
  RARAheadProgress ahead{};
  ahead.BytesDone = bytes;
  ahead.EntriesDone = entries;
  callback_(RAR_MSG_AHEAD, &ahead, userData_);
}

}  // namespace unrar
