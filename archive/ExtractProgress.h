// Where the archive wrapper reports how an extraction goes, and hears that
// the user wants it stopped. The program's implementation is the progress
// window.
#pragma once

#include <cstdint>

class ExtractProgress {
public:
  virtual ~ExtractProgress() = default;

  // The entry being written (UTF-8, valid during the call) and how far it
  // is; `done` of `total` bytes for the whole archive, total 0 when the
  // archive extracted is not the one last listed. `done` counts the later
  // entries the module's threads have already made, and never goes back. Returns false to cancel:
  // the entry being written is discarded, the ones before it stay.
  virtual bool OnProgress(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done,
                          uint64_t total) = 0;
};
