// What the wrapper's last failed operation ran into, in the module's terms:
// enough for its owner to tell the user which file, which entry and why.
// ListingEnd says the same of a listing that stood but stopped short.
#pragma once

#include <vector>

#include "CString.h"

// Why the module refused an entry as unsafe.
enum class RefusalReason {
  NameOutside,      // its name climbs out of the folder ('..', a device path)
  NameReserved,     // a name Windows reserves or cannot hold (CON, COM1, "a.", "a:b"), its own or its link's
  NameUnprintable,  // control characters in its name, or no name at all
  LinkOutside,      // a link (or file copy) whose target lies outside the folder
  LinkPrivilege,    // a symbolic link Windows makes only for an elevated process
  InTheWay,         // a link already on disk lies on its way
  CopySource,       // a copy of a file this extraction did not write
  Unknown,          // a module that does not say
};

struct RefusedEntry {
  CString name;
  RefusalReason reason = RefusalReason::Unknown;
};

struct ArchiveFailure {
  enum class Stage {
    None,     // the last operation succeeded
    Load,     // the module is missing or lacks an entry point
    Open,     // the archive could not be opened or listed
    Extract,  // an entry (or the walk to it) failed, or entries were refused
    Test,     // as Extract, for a Test (which writes nothing)
  };

  Stage stage = Stage::None;
  int result = 0;          // the module's RAR_* code; 0 for a missing module or entry point
  CString entry;           // the entry being worked on, empty before the first
  CString missingVolume;   // RAR_MISSING_VOLUME: the first volume not on disk, when it can be told
  std::vector<CString> missingBefore;  // a later volume worked on alone: the set's earlier volumes
  CString folderProblem;   // create/write errors: what is wrong with the destination, when it can be told
  bool passwordRefused = false;       // the password source declined (the user cancelled the prompt)
  std::vector<RefusedEntry> refused;  // unsafe entries skipped by an Extract (which went on)
  std::vector<CString> damaged;       // damaged entries an Extract was told to go on past
  std::vector<CString> partial;       // entries skipped by an Extract: part of them lies in a missing volume
  bool walkFinished = false;          // Extract reached the archive's end: the skipped entries are all that failed
};

// How the last listing that stood ended.
struct ListingEnd {
  int result = 0;          // 0: at the archive's end; else the module's RAR_* code that stopped the walk
  bool endsEarly = false;  // RAR_BAD_ARCHIVE: the file is cut off, rather than a header damaged
  int entries = 0;         // entries listed
  CString lastEntry;       // the last of them, empty when none
  CString missingVolume;   // RAR_MISSING_VOLUME: the volume not on disk, when it can be told
  std::vector<CString> missingBefore;  // a later volume listed alone: the set's earlier volumes

  bool Short() const { return result != 0 || !missingBefore.empty(); }
};
