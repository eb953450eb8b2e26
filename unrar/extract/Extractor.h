// Extract mode of the module: turns entries the header reader found into
// files below a destination folder, reading their data where the header
// reader found it.
//
// The archive session creates one Extractor per extract-mode open, gives it
// every entry header in archive order, and forwards RARProcessFile to it
// (an entry the caller never processes is handed over as skipped before the
// next header is read, so a solid stream stays in step).
//
// Contract as implemented (ArchiveExtractor): OnHeader always returns
// RAR_SUCCESS (the header walk goes on whatever the data holds); an entry
// that cannot be extracted fails in Process. Process with RAR_SKIP always
// returns RAR_SUCCESS.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "headers/EntryHeader.h"

namespace unrar {

class EntryUnlocker;

// How much work may go ahead of the caller: threads, and the memory they
// take together (soft) and for one entry at most (hard).
struct AheadSettings {
  unsigned workers = 0;  // 0: none
  uint64_t softLimit = 0;
  uint64_t hardLimit = 0;

  // From the open record's fields (see RAROpenArchiveDataEx), the module's
  // choice where they are zero.
  static AheadSettings FromOpenRecord(unsigned threads, unsigned memoryMiB, unsigned maxMemoryMiB);
};
class ProgressReport;
class UpcomingEntries;

class Extractor {
public:
  // volumes: the header walker's list of the volumes it visited, which grows
  // as the walk goes on and must outlive the extractor. solidArchive: the
  // archive header's solid flag.
  // unlocker: where encrypted entries get their keys (null: they fail with
  // RAR_MISSING_PASSWORD); it must outlive the extractor.
  // upcoming: the entries after the current one, so that entries of a
  // non-solid run can be decoded ahead of the caller on other cores, as
  // `ahead` allows (the caller sees nothing of it but the speed); null keeps
  // everything on the caller's thread.
  static std::unique_ptr<Extractor> Create(const std::vector<std::string>& volumes, bool solidArchive,
                                           EntryUnlocker* unlocker = nullptr, UpcomingEntries* upcoming = nullptr,
                                           const AheadSettings& ahead = {});
  virtual ~Extractor() = default;

  // Called once per entry, in archive order, right after the header reader produced it.
  virtual int OnHeader(const EntryHeader& header) = 0;

  // RAR_SKIP, RAR_TEST or RAR_EXTRACT on the entry last given to OnHeader.
  // destFolder may be null (the current folder is then the destination).
  virtual int Process(const EntryHeader& header, int operation, const char* destFolder) = 0;

  // Where the entries' output is reported while they are produced (the
  // caller's callback), kept until replaced.
  virtual void SetProgress(const ProgressReport& progress) { (void)progress; }

  // Which check made the last Process fail, as a fixed text ("distance
  // beyond the data decoded so far", "data fails a checksum the header
  // stores"), or nullptr when none says (or it did not fail). For
  // developers; callers show their own messages.
  virtual const char* FailureReason() const { return nullptr; }

  // After a RAR_UNSAFE_ENTRY from Process, why (RAR_DETAIL_*); 0 otherwise.
  virtual unsigned RefusalDetail() const { return 0; }

  // The caller stopped (a cancel): nothing done ahead of it goes on.
  virtual void Abandon() {}
};

}  // namespace unrar
