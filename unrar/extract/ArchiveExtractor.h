// The extract mode behind one open archive handle: walks libarchive in step
// with the header reader and writes, tests or skips each entry.
//
// Per entry (Process with RAR_TEST or RAR_EXTRACT), in this order:
// encrypted -> RAR_MISSING_PASSWORD (no data is read); a part in a missing
// volume -> RAR_MISSING_VOLUME; RAR 1.5-4.x solid continuation, device, FIFO,
// junction or file copy -> RAR_NOT_SUPPORTED; an unsafe name or link target
// -> RAR_UNSAFE_ENTRY; libarchive disagreeing with the header or already
// ended -> RAR_BAD_ARCHIVE; data not matching the header's size and hash ->
// RAR_BAD_DATA. Nothing is left under the entry's name when it fails.
//
// RAR_SKIP never fails: the header reader moves on by itself, and
// libarchive's own skip (which decodes in a solid RAR5 archive) only ends the
// decoder when it meets a fatal error.
//
// What lands on disk: files keep their archive mode's 0777 bits less the
// umask (plus owner read) and their modification time; folders keep theirs
// plus owner access, and their time (put back when the session closes, since
// later entries change it); links get their own time. Folders created on
// the way to an entry that then fails stay (empty). An existing file or link
// at an entry's name is replaced; an existing folder is kept and refuses a
// file or link of its name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "EntryHeader.h"
#include "ArchiveReader.h"
#include "Destination.h"
#include "Extractor.h"
#include "Permissions.h"
#include "ThreadLocale.h"

namespace unrar {

class ArchiveExtractor final : public Extractor {
public:
  ArchiveExtractor();
  bool Start(const std::vector<std::string>& volumes);  // false only when no UTF-8 locale exists

  int OnHeader(const EntryHeader& header) override;
  int Process(const EntryHeader& header, int operation, const char* destFolder) override;

private:
  int Refusal(const EntryHeader& header, int operation, int pathResult) const;
  int UseDestination(const char* destFolder);
  // With write false (RAR_TEST) the entry is checked and nothing is created.
  int ExtractFile(const EntryHeader& header, const EntryPath& path, bool write);
  int ExtractSymlink(const EntryHeader& header, const EntryPath& path, bool write);
  int ExtractHardlink(const EntryHeader& header, const EntryPath& path, bool write);
  int ExtractDirectory(const EntryHeader& header, const EntryPath& path, bool write);
  int StreamData(const EntryHeader& header, AtomicFile* out);

  ThreadLocale locale_;
  ArchiveReader reader_;
  Permissions mode_;

  bool haveEntry_ = false;    // OnHeader was called and Process not yet
  int entryFailure_ = 0;      // why libarchive's entry cannot be used, 0 when it agrees
  DecodedEntry decoded_;

  std::optional<std::string> destKey_;  // the destFolder that destination_ was opened for
  std::optional<Destination> destination_;
};

}  // namespace unrar
