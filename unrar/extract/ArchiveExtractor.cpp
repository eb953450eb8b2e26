#include "ArchiveExtractor.h"

#include <algorithm>
#include <cerrno>

#include "os/FileSystem.h"
#include "LinkTarget.h"
#include "headers/FileMode.h"
#include "decode/LzWindow.h"
#include "ProgressSink.h"
#include "WriteBehindSink.h"
#include "FileSink.h"
#include "verify/VerifyingSink.h"
#include "RarLibrary.h"
#include "EntrySource.h"

namespace unrar {

namespace {

// The read-only, hidden and system bits an entry from a DOS or Windows host
// records, which the Windows side puts on the file (0 from other hosts).
uint32_t WindowsAttributes(const EntryHeader& header) {
  constexpr uint32_t kReadOnlyHiddenSystem = 0x7;
  return NameRulesOf(header) == NameRules::Windows ? header.attributes & kReadOnlyHiddenSystem : 0;
}

// Far above any path a file system takes (which then refuses the link
// itself); it only bounds what a RAR 1.5-4.x link's data may hold in memory.
constexpr uint64_t kMaxLinkTarget = 64 * 1024;
constexpr std::size_t kCopyBuffer = std::size_t{1} << 20;

// What failed when no check on the entry's data did: a sink that saw less
// than the header's size then only shows that the data stopped coming.
const char* StepThatFailed(int result) {
  switch (result) {
    case RAR_WRITE_ERROR: return "the extracted file could not be written";
    case RAR_CREATE_ERROR: return "the extracted file could not be created";
    case RAR_OPEN_ERROR: return "a volume holding the entry's data could not be opened";
    case RAR_MISSING_VOLUME: return "a volume holding the entry's data is missing";
    case RAR_READ_ERROR: return "the archive could not be read";
    case RAR_NO_MEMORY: return "not enough memory to decode the entry";
    default: return nullptr;  // the caller's cancel, or nothing to add to the result
  }
}

bool IsSpecialFile(uint32_t mode) {
  using namespace mode_bits;
  const uint32_t type = mode & kTypeMask;
  return type == kFifo || type == kCharDevice || type == kBlockDevice || type == kSocket;
}

constexpr const char* kLinkTooLong = "a link target longer than 64 KiB";

// Collects a small entry's data (a RAR 1.5-4.x link target) in memory.
class StringSink final : public UnpackSink {
public:
  explicit StringSink(std::string& out) : out_(out) {}
  int Put(const uint8_t* data, std::size_t size) override {
    if (size > kMaxLinkTarget - out_.size()) {
      overflow_ = true;
      return RAR_BAD_DATA;
    }
    out_.append(reinterpret_cast<const char*>(data), size);
    return RAR_SUCCESS;
  }
  // An entry whose size is not known ends here rather than in the checks.
  const char* FailureReason() const { return overflow_ ? kLinkTooLong : nullptr; }

private:
  std::string& out_;
  bool overflow_ = false;
};

}  // namespace

ArchiveExtractor::ArchiveExtractor(const std::vector<std::string>& volumes, bool solidArchive,
                                   EntryUnlocker* unlocker, UpcomingEntries* upcoming, const AheadSettings& ahead)
    : volumes_(volumes),
      mode_(Permissions::OfProcess()),
      solidArchive_(solidArchive),
      unlocker_(unlocker),
      volumeNames_(volumes),
      upcoming_(upcoming),
      aheadSettings_(ahead),
      aheadWorkers_(upcoming ? ahead.workers : 0) {}

int ArchiveExtractor::Unlock(const EntryHeader& header) {
  if (unlocked_ >= 0) return unlocked_;
  if (!header.encrypted || header.kind == EntryKind::Directory) return unlocked_ = RAR_SUCCESS;
  if (unlocker_ == nullptr) return unlocked_ = RAR_MISSING_PASSWORD;
  return unlocked_ = unlocker_->Unlock(header.cipher, header.name.c_str(), keys_);
}

int ArchiveExtractor::OnHeader(const EntryHeader&) {
  ++index_;
  if (ahead_) ahead_->DropBefore(index_);
  haveEntry_ = true;
  consumed_ = false;
  unlocked_ = -1;
  keys_.cipher.reset();
  keys_.macChecksums = false;
  return RAR_SUCCESS;
}

int ArchiveExtractor::Refusal(const EntryHeader& header, int operation, int pathResult) const {
  if (header.encrypted && unlocker_ == nullptr) return RAR_MISSING_PASSWORD;
  if (header.encrypted && !EntryUnlocker::Knows(header.cipher.kind)) return RAR_NOT_SUPPORTED;
  if (header.continuedBefore || header.continuedAfter) return RAR_MISSING_VOLUME;
  if (header.kind == EntryKind::Other || IsSpecialFile(header.mode)) return RAR_NOT_SUPPORTED;
  if (!header.parts.empty() || header.kind == EntryKind::File) {
    if (const int rc = unpacker_.CanUnpack(header)) return rc;
  }
  if (operation == RAR_EXTRACT && pathResult != RAR_SUCCESS) return pathResult;
  return RAR_SUCCESS;
}

// Does nothing once UnpackInto() has been called for the entry, as decoding the same data twice
// would put the solid stream out of step. Errors are dropped here, so the result Process() already
// has stands.
void ArchiveExtractor::PassOver(const EntryHeader& header) {
  if (consumed_ || !IsCompressed(header) || header.parts.empty()) return;
  consumed_ = true;
  if (!solidArchive_) return;  // nothing later depends on this entry
  // RAR_TEST with a good path result leaves only the question whether the data can be decoded; an
  // entry with an unusable name must still advance the stream.
  if (Refusal(header, RAR_TEST, RAR_SUCCESS) != RAR_SUCCESS || Unlock(header) != RAR_SUCCESS) return;
  int result = RAR_SUCCESS;
  auto source = OpenEntrySource(header, volumes_, &keys_, result);
  if (!source) return;
  DiscardSink discard;
  unpacker_.Unpack(header, *source, discard);
}

int ArchiveExtractor::Process(const EntryHeader& header, int operation, const char* destFolder) {
  if (!haveEntry_) return RAR_BAD_PARAMETER;
  if (operation != RAR_SKIP && operation != RAR_TEST && operation != RAR_EXTRACT) return RAR_BAD_PARAMETER;
  haveEntry_ = false;
  reason_ = nullptr;
  detail_ = 0;
  int result = RAR_SUCCESS;
  if (operation != RAR_SKIP) {
    EntryPath path;
    const int pathResult = EntryPath::Parse(header.name, NameRulesOf(header), path, &detail_);
    const bool write = operation == RAR_EXTRACT;
    result = Refusal(header, operation, pathResult);
    if (result != RAR_SUCCESS) reason_ = unpacker_.RefusalReason(header);
    if (result == RAR_SUCCESS) result = Unlock(header);
    if (result == RAR_SUCCESS && write) result = UseDestination(destFolder);
    if (result == RAR_SUCCESS && write) Foresee(header);
    if (result == RAR_SUCCESS) ReportAhead();
    if (result == RAR_SUCCESS) result = Run(header, path, write);
    if (result == RAR_UNSAFE_ENTRY && detail_ == 0)
      detail_ = destination_ ? destination_->TakeRefusal() : unsigned{RAR_DETAIL_IN_THE_WAY};
  }
  if (result != RAR_UNSAFE_ENTRY) detail_ = 0;
  if (ahead_) {
    ahead_->Drop(index_);  // passed over: RAR_SKIP, RAR_TEST, or refused
    // A caller that tests most likely tests what follows: nothing of it
    // stays on the disk meanwhile.
    if (result == RAR_CANCELLED || operation == RAR_TEST) ahead_->StopAll();
  }
  PassOver(header);
  return result;
}

void ArchiveExtractor::Abandon() {
  if (ahead_) ahead_->StopAll();
  considered_ = index_;
}

int ArchiveExtractor::Run(const EntryHeader& header, const EntryPath& path, bool write) {
  switch (header.kind) {
    case EntryKind::File:
      return ExtractFile(header, path, write);
    case EntryKind::Directory:
      return ExtractDirectory(header, path, write);
    case EntryKind::Symlink:
      return ExtractSymlink(header, path, write);
    case EntryKind::Hardlink:
      return ExtractHardlink(header, path, write);
    case EntryKind::FileCopy:
      return ExtractFileCopy(header, path, write);
    case EntryKind::Other:
      break;
  }
  return RAR_NOT_SUPPORTED;
}

int ArchiveExtractor::UseDestination(const char* destFolder) {
  const std::string key = destFolder ? destFolder : "";
  if (destination_ && destKey_ == key) return RAR_SUCCESS;
  destKey_.reset();
  for (auto& [name, produced] : produced_) produced.written = false;  // those files are in the old folder
  Abandon();  // what was done ahead lies in the old folder
  if (const int rc = Destination::Open(destFolder, mode_, destination_)) return rc;
  destKey_ = key;
  return RAR_SUCCESS;
}

int ArchiveExtractor::Failed(int result, const char* sinkReason) {
  // Only the stream's own faults leave the unpacker a reason; one from an
  // earlier entry stays there when this one's data could not even be opened.
  const bool dataFault = result == RAR_BAD_DATA || result == RAR_NOT_SUPPORTED;
  if (dataFault && unpacker_.FailureReason() != nullptr) reason_ = unpacker_.FailureReason();
  else reason_ = result == RAR_BAD_DATA ? sinkReason : StepThatFailed(result);
  return result;
}

int ArchiveExtractor::UnpackInto(const EntryHeader& header, UnpackSink& out, uint64_t reported) {
  consumed_ = true;
  int result = RAR_SUCCESS;
  auto source = OpenEntrySource(header, volumes_, &keys_, result);
  if (!source) return result;
  if (!progress_.Wanted()) return unpacker_.Unpack(header, *source, out);
  ProgressSink counted(progress_, header, out, reported);
  return unpacker_.Unpack(header, *source, counted);
}

int ArchiveExtractor::UnpackChecked(const EntryHeader& header, VerifyingSink& sink, uint64_t reported) {
  return DecodeChecked(
      header, sink, [&](UnpackSink& into) { return UnpackInto(header, into, reported); }, &behind_);
}

int ArchiveExtractor::ExtractFile(const EntryHeader& header, const EntryPath& path, bool write) {
  if (!write) {
    VerifyingSink sink(ChecksOf(header), nullptr, MacKey());
    if (const int rc = UnpackChecked(header, sink)) return Failed(rc, sink.FailureReason());
  } else {
    const mode_t permissions = mode_.ForFile(header.mode);
    int result = RAR_SUCCESS;
    uint64_t reported = 0;
    if (TakeFromAhead(header, path, result, reported)) return result;
    AtomicFile file;
    if (const int rc = destination_->BeginFile(path, permissions, file)) return rc;
    FileSink written(file);
    VerifyingSink sink(ChecksOf(header), &written, MacKey());
    // An unfinished file goes with `file`.
    if (const int rc = UnpackChecked(header, sink, reported)) return Failed(rc, sink.FailureReason());
    if (const int rc = file.Commit(permissions, header.mtime, WindowsAttributes(header))) return rc;
  }
  produced_[path.Joined()] = Produced{header.unpackedSize, write};
  return RAR_SUCCESS;
}

bool ArchiveExtractor::TakeFromAhead(const EntryHeader& header, const EntryPath& path, int& result,
                                     uint64_t& reported) {
  reported = 0;
  if (!ahead_ || !ahead_->Has(index_)) return false;
  AtomicFile file;
  int answer = RAR_SUCCESS;
  const ExtractAhead::Claimed claimed = ahead_->Claim(
      index_,
      [&](uint64_t done) {
        const int rc = progress_.Report(header.name, done, header.unpackedSize);
        if (rc == RAR_SUCCESS) ReportAhead();
        return rc;
      },
      file, reported, answer);
  if (claimed == ExtractAhead::Claimed::Stopped) {
    result = answer;  // stopped by the caller; the unnamed file goes with `file`
    return true;
  }
  // Anything else that went wrong shows again, as it would have, when the entry is extracted here.
  if (claimed != ExtractAhead::Claimed::Ready || destination_->PlaceLooseFile(path, file) != RAR_SUCCESS) return false;
  if (file.Place() != RAR_SUCCESS) return false;
  consumed_ = true;
  produced_[path.Joined()] = Produced{header.unpackedSize, true};
  result = RAR_SUCCESS;
  return true;
}

uint64_t ArchiveExtractor::MemoryFor(const EntryHeader& header) {
  constexpr uint64_t kBuffers = uint64_t{2} << 20;   // reading, copying, the volume's read-ahead
  constexpr uint64_t kRing = uint64_t{4} << 20;      // WriteBehindSink's, for large entries
  constexpr uint64_t kRar29Window = uint64_t{4} << 20;
  constexpr uint64_t kLargeStored = uint64_t{8} << 20;  // StoredCopy's two pieces
  if (!IsCompressed(header)) return kBuffers + (header.packedSize >= (uint64_t{16} << 20) ? kLargeStored : 0);
  const uint64_t window = header.format == 4 ? kRar29Window : header.windowSize;
  const uint64_t ring = LzWindow::RingBytes(window);
  if (ring == 0) return UINT64_MAX;
  return ring + kBuffers + kRing;
}

void ArchiveExtractor::ReportAhead() const {
  if (!ahead_ || !progress_.Wanted()) return;
  uint64_t bytes = 0;
  unsigned entries = 0;
  ahead_->DoneAfter(index_, bytes, entries);
  progress_.ReportAhead(bytes, entries);
}

bool ArchiveExtractor::SpaceToSpare(const EntryHeader& header, const EntryHeader& current) const {
  // Files waiting for the caller hold their bytes until it takes them: a
  // few times the largest of them at most, and never so much that the
  // caller's own entry would not fit beside them with some to spare.
  constexpr uint64_t kHeldFloor = uint64_t{64} << 20;
  constexpr uint64_t kSpaceMargin = uint64_t{4} << 20;
  uint64_t held = 0, largest = 0;
  ahead_->PendingBytes(held, largest);
  held += header.unpackedSize;
  largest = std::max(largest, header.unpackedSize);
  if (held > std::max(kHeldFloor, 4 * largest)) return false;
  const uint64_t free = os::FreeSpace(destination_->RootFd());
  if (free == UINT64_MAX) return true;
  const uint64_t wanted = held + current.unpackedSize + kSpaceMargin;
  return wanted >= held && wanted <= free;
}

bool ArchiveExtractor::DescriptorsToSpare() const {
  // A task holds its file open from the start until the caller takes it,
  // and its worker a volume: two each, the next one's included.
  const std::size_t pending = ahead_ ? ahead_->Pending() : 0;
  const std::size_t reserve = ahead_ ? descriptorReserve_ : kDescriptorMargin;
  return os::DescriptorsLeft() >= reserve + 2 * (pending + 1);
}

std::shared_ptr<const std::vector<std::string>> ArchiveExtractor::VolumeSnapshot() {
  if (!volumeSnapshot_ || volumeSnapshot_->size() != volumeNames_.size())
    volumeSnapshot_ = std::make_shared<const std::vector<std::string>>(volumeNames_);
  return volumeSnapshot_;
}

void ArchiveExtractor::Foresee(const EntryHeader& current) {
  if (aheadWorkers_ == 0 || !destination_) return;
  considered_ = std::max(considered_, index_);
  const std::size_t maxPending = 2 * std::size_t{aheadWorkers_} + 2;
  // Bounds the headers read ahead when few of them are files to work on.
  const uint64_t horizon = index_ + 8 * maxPending;
  while (!walkEnded_ && considered_ < horizon && aheadWorkers_ > 0) {
    if (ahead_ && ahead_->Pending() >= ahead_->MaxPending()) return;
    if (!DescriptorsToSpare()) return;
    const EntryHeader* next = nullptr;
    const int peeked = upcoming_->Peek(static_cast<std::size_t>(considered_ + 1 - index_), next);
    if (peeked == UpcomingEntries::kNotYetKnown) return;  // looked at once the caller is in its volume
    if (peeked != RAR_SUCCESS) {
      walkEnded_ = true;
      return;
    }
    ++considered_;
    ConsiderAhead(considered_, *next, current);
  }
}

void ArchiveExtractor::ConsiderAhead(uint64_t index, const EntryHeader& header, const EntryHeader& current) {
  // An entry split across volumes is read at its turn: a volume the caller
  // takes away before then fails it as it always did.
  if (header.kind != EntryKind::File || header.encrypted || header.solid || header.parts.size() != 1 ||
      header.unpackedSize == 0 || header.sizeUnknown)
    return;
  if (!StandsAlone(index, header)) return;
  EntryPath path;
  if (EntryPath::Parse(header.name, NameRulesOf(header), path) != RAR_SUCCESS) return;
  if (Refusal(header, RAR_EXTRACT, RAR_SUCCESS) != RAR_SUCCESS) return;
  ExtractAhead::Task task;
  task.permissions = mode_.ForFile(header.mode);
  task.attributes = WindowsAttributes(header);
  if (destination_->LooseFileOptions(task.permissions, task.options, task.folder) != RAR_SUCCESS) {
    aheadWorkers_ = 0;
    return;
  }
  task.memory = MemoryFor(header);
  if (!ahead_) {
    ahead_ = std::make_unique<ExtractAhead>(aheadWorkers_, aheadSettings_.softLimit, aheadSettings_.hardLimit);
    descriptorReserve_ = std::max<std::size_t>(kDescriptorMargin, os::DescriptorsLeft() / 2);
  }
  if (!ahead_->Fits(task.memory) || !SpaceToSpare(header, current)) return;
  task.header = header;
  task.volumes = VolumeSnapshot();
  if (!ahead_->Start(index, std::move(task))) aheadWorkers_ = 0;
}

bool ArchiveExtractor::StandsAlone(uint64_t index, const EntryHeader& header) {
  // Folders, links, stored files and services may lie between an entry and
  // the one that decodes on from it; past this many undecided, it is left
  // to the caller.
  constexpr uint64_t kLookFurther = 64;
  for (uint64_t later = index + 1; later <= index + kLookFurther; ++later) {
    const EntryHeader* next = nullptr;
    const int peeked = upcoming_->Peek(static_cast<std::size_t>(later - index_), next);
    if (peeked == UpcomingEntries::kNotYetKnown) return false;
    if (peeked != RAR_SUCCESS) return true;  // where the walk ends, nothing decodes on from it
    switch (unpacker_.Follows(header, *next)) {
      case Unpacker::StreamStep::Untouched:
        continue;
      case Unpacker::StreamStep::ContinuesIt:
        return false;
      case Unpacker::StreamStep::StartsAnew:
        return true;
    }
  }
  return false;
}

int ArchiveExtractor::ExtractDirectory(const EntryHeader& header, const EntryPath& path, bool write) {
  if (!write) return RAR_SUCCESS;
  return destination_->MakeDirectory(path, header.mode, header.mtime);
}

int ArchiveExtractor::ExtractSymlink(const EntryHeader& header, const EntryPath& path, bool write) {
  std::string raw = header.linkTarget;
  if (header.format == 4) {
    // RAR 1.5-4.x keeps the target as the entry's data, checked like any data.
    raw.clear();
    if (header.unpackedSize > kMaxLinkTarget) return BadData(kLinkTooLong);
    StringSink text(raw);
    VerifyingSink sink(ChecksOf(header), &text, MacKey());
    if (const int rc = UnpackInto(header, sink))
      return Failed(rc, text.FailureReason() ? text.FailureReason() : sink.FailureReason());
    if (const int rc = sink.Finish()) return Failed(rc, sink.FailureReason());
  }
  std::string target;
  if (const int rc = LinkTarget::Check(raw, path.Folders().size(), target, NameRulesOf(header), &detail_))
    return rc;
  if (!write) return RAR_SUCCESS;
  return destination_->PlaceSymlink(path, target, header.mtime);
}

int ArchiveExtractor::TargetRefused(int result) {
  if (result == RAR_UNSAFE_ENTRY && detail_ != RAR_DETAIL_NAME_RESERVED) detail_ = RAR_DETAIL_LINK_OUTSIDE;
  return result;
}

int ArchiveExtractor::ExtractHardlink(const EntryHeader& header, const EntryPath& path, bool write) {
  EntryPath target;
  if (const int rc = EntryPath::ParseRelative(header.linkTarget, NameRulesOf(header), target, &detail_))
    return TargetRefused(rc);
  if (!write) return RAR_SUCCESS;
  return destination_->PlaceHardlink(path, target);
}

int ArchiveExtractor::ExtractFileCopy(const EntryHeader& header, const EntryPath& path, bool write) {
  EntryPath target;
  if (const int rc = EntryPath::ParseRelative(header.linkTarget, NameRulesOf(header), target, &detail_))
    return TargetRefused(rc);
  const auto source = produced_.find(target.Joined());
  if (source == produced_.end() || (write && !source->second.written))
    return Unsafe(RAR_DETAIL_COPY_SOURCE, &detail_);
  if (source->second.size != header.unpackedSize) return BadData("a copy whose size differs from its source's");
  if (!write) {
    produced_[path.Joined()] = Produced{header.unpackedSize, false};
    return RAR_SUCCESS;
  }
  UniqueFd from;
  if (const int rc = destination_->OpenExtractedFile(target, from)) return rc;
  os::FileFacts facts;
  if (os::FactsOf(from.Get(), facts) != 0) return RAR_UNSAFE_ENTRY;
  if (facts.size != header.unpackedSize) return BadData("the copy's source changed on disk after it was extracted");

  const mode_t permissions = mode_.ForFile(header.mode);
  AtomicFile file;
  if (const int rc = destination_->BeginFile(path, permissions, file)) return rc;
  // The source was checked when it was written; only its data is read, its
  // holes (runs of zeros left unwritten) stay holes in the copy.
  std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min<uint64_t>(kCopyBuffer, header.unpackedSize + 1)));
  uint64_t at = 0;
  for (const os::Extent& data : os::DataExtents(from.Get(), facts.size)) {
    if (const int rc = file.WriteZeros(data.begin > at ? data.begin - at : 0)) return rc;
    for (at = std::max(at, data.begin); at < data.end;) {
      const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(buffer.size(), data.end - at));
      const long got = os::ReadAt(from.Get(), at, buffer.data(), want);
      if (got <= 0) return RAR_READ_ERROR;  // unreadable, or shorter than it was a moment ago
      if (const int rc = file.Write(buffer.data(), static_cast<std::size_t>(got))) return rc;
      at += static_cast<uint64_t>(got);
    }
  }
  if (const int rc = file.WriteZeros(facts.size - at)) return rc;
  if (const int rc = file.Commit(permissions, header.mtime, WindowsAttributes(header))) return rc;
  produced_[path.Joined()] = Produced{header.unpackedSize, true};
  return RAR_SUCCESS;
}

}  // namespace unrar
