// The extract mode behind one open archive handle: reads each entry's
// packed data where the header walker found it, unpacks it and writes,
// tests or skips the entry.
//
// Per entry (Process with RAR_TEST or RAR_EXTRACT), in this order:
// encrypted without an unlocker -> RAR_MISSING_PASSWORD (no data is read);
// a part in a missing volume -> RAR_MISSING_VOLUME; device, FIFO or junction,
// a method this module has no decoder for (unpack version 13), a cipher it
// does not know -> RAR_NOT_SUPPORTED; an unsafe name, link target or copy source ->
// RAR_UNSAFE_ENTRY; encrypted and no password given -> RAR_MISSING_PASSWORD,
// a RAR5 check value refusing every answer -> RAR_BAD_PASSWORD (both before
// any file is made); data not matching the header's size and hash (or their
// MACs) -> RAR_BAD_DATA, which is how a wrong password on RAR 1.3-4.x data
// shows. Nothing is left under the entry's name when it fails.
//
// RAR_SKIP never fails. In a solid archive a skipped compressed entry (or
// one that failed before its data was read, or one never processed) is
// still decoded, without writing, so that later entries come out right;
// elsewhere skipping reads nothing.
//
// What lands on disk: files keep their archive mode's 0777 bits less the
// umask (plus owner read) and their modification time; folders keep theirs
// plus owner access, and their time (put back when the session closes, since
// later entries change it); links get their own time. Folders created on
// the way to an entry that then fails stay (empty). An existing file or link
// at an entry's name is replaced; an existing folder is kept and refuses a
// file or link of its name. A file copy is made from the file an earlier
// entry of this session wrote, and from nothing else.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Destination.h"
#include "ExtractAhead.h"
#include "UpcomingEntries.h"
#include "crypto/EntryUnlocker.h"
#include "headers/EntryHeader.h"
#include "Extractor.h"
#include "Permissions.h"
#include "ProgressReport.h"
#include "Unpacker.h"
#include "WriteBehindSink.h"
#include "stream/VolumeReader.h"

namespace unrar {

class UnpackSink;
class VerifyingSink;

class ArchiveExtractor final : public Extractor {
public:
  // volumes: the header walker's list, which grows as it walks. upcoming:
  // where later entries can be looked at, to decode them ahead of the
  // caller as `ahead` allows (no workers: never).
  ArchiveExtractor(const std::vector<std::string>& volumes, bool solidArchive, EntryUnlocker* unlocker = nullptr,
                   UpcomingEntries* upcoming = nullptr, const AheadSettings& ahead = {});

  int OnHeader(const EntryHeader& header) override;
  int Process(const EntryHeader& header, int operation, const char* destFolder) override;
  void SetProgress(const ProgressReport& progress) override { progress_ = progress; }
  const char* FailureReason() const override { return reason_; }
  unsigned RefusalDetail() const override { return detail_; }
  void Abandon() override;

private:
  int Refusal(const EntryHeader& header, int operation, int pathResult) const;
  // A link's or copy's target that leads outside: the link is what does.
  int TargetRefused(int result);
  int UseDestination(const char* destFolder);
  int Run(const EntryHeader& header, const EntryPath& path, bool write);
  // With write false (RAR_TEST) the entry is checked and nothing is created.
  int ExtractFile(const EntryHeader& header, const EntryPath& path, bool write);
  int ExtractSymlink(const EntryHeader& header, const EntryPath& path, bool write);
  int ExtractHardlink(const EntryHeader& header, const EntryPath& path, bool write);
  int ExtractDirectory(const EntryHeader& header, const EntryPath& path, bool write);
  int ExtractFileCopy(const EntryHeader& header, const EntryPath& path, bool write);
  // The entry's data through the unpacker into out, then checked whole.
  // reported: progress the caller was already told of (by an earlier try).
  int UnpackInto(const EntryHeader& header, UnpackSink& out, uint64_t reported = 0);
  // Keeps why the entry failed (the unpacker's reason, else the sink's for
  // data it refused, else the step that failed) and returns `result`.
  int Failed(int result, const char* sinkReason);
  // RAR_BAD_DATA, with why (a fixed text) kept for the caller.
  int BadData(const char* why) {
    reason_ = why;
    return RAR_BAD_DATA;
  }
  // UnpackInto, then the check of the whole; large entries overlap decoding with checking and writing.
  int UnpackChecked(const EntryHeader& header, VerifyingSink& sink, uint64_t reported = 0);
  // The current entry's file from the workers (sealed there with its
  // permissions and time), put in place; false when
  // the entry is to be extracted here after all (`reported` then tells how
  // far its progress went), or with result set when the caller stopped it.
  bool TakeFromAhead(const EntryHeader& header, const EntryPath& path, int& result, uint64_t& reported);
  // Hands entries after the current one to the workers, as far as the bounds allow.
  // current: the entry the caller is extracting.
  void Foresee(const EntryHeader& current);
  void ConsiderAhead(uint64_t index, const EntryHeader& header, const EntryHeader& current);
  // Whether the first later entry that touches this one's decoding stream
  // starts it afresh (or none does): only then can it be decoded apart, the
  // caller's decoders never seeing its bytes.
  bool StandsAlone(uint64_t index, const EntryHeader& header);
  // What a worker needs while decoding the entry: window and buffers.
  static uint64_t MemoryFor(const EntryHeader& header);
  std::shared_ptr<const std::vector<std::string>> VolumeSnapshot();
  // Whether one more task can hold its descriptors while the caller keeps
  // the share it needs (its folders, volume, file, a copy's source).
  bool DescriptorsToSpare() const;
  // Tells the caller what the workers did ahead of it (RAR_MSG_AHEAD).
  void ReportAhead() const;
  // Whether header's file can wait on the disk beside the others waiting
  // and the caller's current entry.
  bool SpaceToSpare(const EntryHeader& header, const EntryHeader& current) const;
  static constexpr std::size_t kDescriptorMargin = 16;
  // Keeps a solid stream in step past an entry whose data was not decoded.
  void PassOver(const EntryHeader& header);
  // An encrypted entry's keys, asked for once per entry before its data is read.
  int Unlock(const EntryHeader& header);
  const uint8_t* MacKey() const { return keys_.macChecksums ? keys_.hashKey.data() : nullptr; }

  VolumeReader volumes_;
  Unpacker unpacker_;
  WriteBehindSink behind_;  // for the large entries decoded here, entry after entry
  Permissions mode_;
  bool solidArchive_;
  EntryUnlocker* unlocker_;
  ProgressReport progress_;  // a copy of the session's: two pointers
  EntryKeys keys_;      // of the current entry, when encrypted
  int unlocked_ = -1;   // Unlock's result for the current entry, -1 before it ran

  bool haveEntry_ = false;  // OnHeader was called and Process not yet
  bool consumed_ = false;   // the current entry's data went through the unpacker
  const char* reason_ = nullptr;  // why the last Process failed, where a check says
  unsigned detail_ = 0;           // why it refused the entry, when it did

  // Regular files this session produced, by joined path: what a file copy may
  // be made from. written: extracted (not only tested) into destKey_.
  struct Produced {
    uint64_t size = 0;
    bool written = false;
  };
  std::unordered_map<std::string, Produced> produced_;

  std::optional<std::string> destKey_;  // the destFolder that destination_ was opened for
  std::optional<Destination> destination_;

  // Working ahead. Entries are counted from 1 in the order OnHeader sees them.
  const std::vector<std::string>& volumeNames_;
  UpcomingEntries* upcoming_;
  AheadSettings aheadSettings_;
  unsigned aheadWorkers_;  // 0 once work ahead turned out impossible
  uint64_t index_ = 0;       // of the current entry
  uint64_t considered_ = 0;  // the last entry looked at for the workers
  bool walkEnded_ = false;   // nothing after considered_
  std::shared_ptr<const std::vector<std::string>> volumeSnapshot_;
  // Descriptors the caller keeps: half of what was left when work ahead began.
  std::size_t descriptorReserve_ = kDescriptorMargin;
  std::unique_ptr<ExtractAhead> ahead_;  // declared last: its workers go before what they refer to
};

}  // namespace unrar
