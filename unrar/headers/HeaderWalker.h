// Walks the entries of an archive in order across its volumes, reading
// headers only and seeking past all data.
//
// Parts of an entry split across volumes come out as one entry (packed size
// summed, checksum of the last part); service blocks are never entries.
// Memory stays constant: one volume open at a time, one header buffered, and
// the set of volumes visited (to stop a set that names itself).
//
// Results are sticky: after the walk ends or fails, Next keeps returning that
// same non-zero result.
#pragma once

#include <optional>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveInfo.h"
#include "Block.h"
#include "EntryHeader.h"
#include "FormatReader.h"
#include "VolumeFile.h"

namespace unrar {

class KeyRing;

class HeaderWalker {
public:
  HeaderWalker() = default;
  HeaderWalker(const HeaderWalker&) = delete;
  HeaderWalker& operator=(const HeaderWalker&) = delete;

  // Opens the volume at path (any volume of a set; walking starts there).
  // RAR_SUCCESS, RAR_OPEN_ERROR, RAR_UNKNOWN_FORMAT, RAR_OLD_FORMAT, RAR_BAD_ARCHIVE,
  // RAR_READ_ERROR or RAR_MISSING_PASSWORD (encrypted headers).
  int Open(const std::string& path);

  // After Open gave RAR_MISSING_PASSWORD: opens the encrypted headers with
  // the ring's password, for this volume and every later one. RAR_SUCCESS,
  // RAR_BAD_PASSWORD (try another password), or why the open fails.
  int Unlock(KeyRing& keys);

  // The archive header of the opened volume, with its comment located.
  const ArchiveInfo& Info() const { return info_; }

  // The next entry. RAR_SUCCESS, RAR_END_OF_ARCHIVE, or an error:
  // RAR_BAD_ARCHIVE (damaged headers), RAR_MISSING_VOLUME, RAR_READ_ERROR, ...
  // An entry whose later part is missing is still returned, marked
  // continuedAfter; the following call reports why the walk stopped.
  int Next(EntryHeader& entry);
  // As Next, but where going on would open the next volume it stops short
  // instead: volumeEnded set, nothing handed out, and the next call (of
  // either) goes on from there. For looking ahead without reaching for a
  // volume before the caller does.
  int NextInVolume(EntryHeader& entry, bool& volumeEnded);

  // After Next gave RAR_BAD_ARCHIVE: the volume ended inside a header or
  // the data it announced (cut off), rather than a header being damaged.
  bool EndedEarly() const { return endedEarly_; }

  // Every volume opened so far, in walking order: DataPart::volume indexes it.
  const std::vector<std::string>& Volumes() const { return volumes_; }

  // Copies up to `capacity` bytes of the opened volume's comment as it lies
  // there (an old-style packed one still packed). Returns the bytes copied,
  // or -1 when there is none that can be copied.
  long ReadComment(char* destination, size_t capacity);

private:
  int OpenVolume(const std::string& path, ArchiveInfo& info);
  void Opened();
  void LocateComment();
  int NextVolume();
  int Finish(EntryHeader& pending, int reason);
  int Walk(EntryHeader& entry, bool stayInVolume, bool& volumeEnded);

  VolumeFile file_;
  std::unique_ptr<FormatReader> reader_;
  std::string firstPath_;
  std::string volumePath_;
  ArchiveInfo info_;         // of the volume opened first
  ArchiveInfo volumeInfo_;   // of the current volume
  std::set<std::pair<uint64_t, uint64_t>> visited_;
  std::vector<std::string> volumes_;
  Block block_;
  int sticky_ = 0;
  bool endedEarly_ = false;
  uint64_t entries_ = 0;  // handed out since Open
  KeyRing* keys_ = nullptr;  // once the headers are unlocked
  // A walk stopped at a volume's end by NextInVolume.
  struct Paused {
    bool merging = false;
    EntryHeader entry;  // the split entry's parts so far, when merging
    bool promised = false;
  };
  std::optional<Paused> paused_;
};

}  // namespace unrar
