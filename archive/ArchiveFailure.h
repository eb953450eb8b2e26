// What the wrapper's last failed operation ran into, in the module's terms:
// enough for its owner to tell the user which file, which entry and why.
#pragma once

#include <vector>

#include "CString.h"

// Why the module refused an entry as unsafe, as far as its header tells.
enum class RefusalReason {
  Link,        // a symbolic or hard link whose target lies outside the folder
  Name,        // a name that climbs out of the folder ('..', absolute)
  Device,      // a device, pipe or socket
  InTheWay,    // nothing in the header: something on disk stands in the way
};

struct RefusedEntry {
  CString name;
  RefusalReason reason = RefusalReason::InTheWay;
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
  bool firstVolumeMissing = false;  // ... and it is the first volume of the set a later one was chosen from
  CString folderProblem;   // create/write errors: what is wrong with the destination, when it can be told
  std::vector<RefusedEntry> refused;  // unsafe entries skipped by an Extract (which went on)
  std::vector<CString> damaged;       // damaged entries an Extract was told to go on past
};
