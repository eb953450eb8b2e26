#include "ArchiveExtractor.h"

#include <algorithm>
#include <cerrno>

#include "FileSystem.h"
#include "LinkTarget.h"
#include "headers/FileMode.h"
#include "ProgressSink.h"
#include "WriteBehindSink.h"
#include "verify/VerifyingSink.h"
#include "RarLibrary.h"
#include "stream/EntrySource.h"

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
// Compressed entries this large are checked and written on a thread of their
// own while decoding goes on; below it a thread costs more than it saves.
constexpr uint64_t kWriteBehindFrom = uint64_t{4} << 20;

bool IsSpecialFile(uint32_t mode) {
  using namespace mode_bits;
  const uint32_t type = mode & kTypeMask;
  return type == kFifo || type == kCharDevice || type == kBlockDevice || type == kSocket;
}

// Collects a small entry's data (a RAR 1.5-4.x link target) in memory.
class StringSink final : public UnpackSink {
public:
  explicit StringSink(std::string& out) : out_(out) {}
  int Put(const uint8_t* data, std::size_t size) override {
    if (size > kMaxLinkTarget - out_.size()) return RAR_BAD_DATA;
    out_.append(reinterpret_cast<const char*>(data), size);
    return RAR_SUCCESS;
  }

private:
  std::string& out_;
};

// Passes everything on to `next` while checking it too.
class CheckedSink final : public UnpackSink {
public:
  CheckedSink(const EntryHeader& header, UnpackSink& next, const uint8_t* macKey)
      : verifier_(header, nullptr, macKey), next_(next) {}
  int Put(const uint8_t* data, std::size_t size) override {
    if (const int rc = verifier_.Put(data, size)) return rc;
    return next_.Put(data, size);
  }
  int Finish() const { return verifier_.Finish(); }
  const char* FailureReason() const { return verifier_.FailureReason(); }

private:
  VerifyingSink verifier_;
  UnpackSink& next_;
};

}  // namespace

ArchiveExtractor::ArchiveExtractor(const std::vector<std::string>& volumes, bool solidArchive,
                                   EntryUnlocker* unlocker)
    : volumes_(volumes), mode_(Permissions::OfProcess()), solidArchive_(solidArchive), unlocker_(unlocker) {}

int ArchiveExtractor::Unlock(const EntryHeader& header) {
  if (unlocked_ >= 0) return unlocked_;
  if (!header.encrypted || header.kind == EntryKind::Directory) return unlocked_ = RAR_SUCCESS;
  if (unlocker_ == nullptr) return unlocked_ = RAR_MISSING_PASSWORD;
  return unlocked_ = unlocker_->Unlock(header, keys_);
}

int ArchiveExtractor::OnHeader(const EntryHeader&) {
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

void ArchiveExtractor::PassOver(const EntryHeader& header) {
  if (consumed_ || !IsCompressed(header) || header.parts.empty()) return;
  consumed_ = true;
  if (!solidArchive_) return;  // nothing later depends on this entry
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
  int result = RAR_SUCCESS;
  if (operation != RAR_SKIP) {
    EntryPath path;
    const int pathResult = EntryPath::Parse(header.name, NameRulesOf(header), path);
    const bool write = operation == RAR_EXTRACT;
    result = Refusal(header, operation, pathResult);
    if (result != RAR_SUCCESS) reason_ = unpacker_.RefusalReason(header);
    if (result == RAR_SUCCESS) result = Unlock(header);
    if (result == RAR_SUCCESS && write) result = UseDestination(destFolder);
    if (result == RAR_SUCCESS) result = Run(header, path, write);
  }
  PassOver(header);
  return result;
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
  if (const int rc = Destination::Open(destFolder, mode_, destination_)) return rc;
  destKey_ = key;
  return RAR_SUCCESS;
}

int ArchiveExtractor::Failed(int result, const char* sinkReason) {
  reason_ = unpacker_.FailureReason() != nullptr ? unpacker_.FailureReason() : sinkReason;
  return result;
}

int ArchiveExtractor::UnpackInto(const EntryHeader& header, UnpackSink& out) {
  consumed_ = true;
  int result = RAR_SUCCESS;
  auto source = OpenEntrySource(header, volumes_, &keys_, result);
  if (!source) return result;
  if (!progress_.Wanted()) return unpacker_.Unpack(header, *source, out);
  ProgressSink counted(progress_, header, out);
  return unpacker_.Unpack(header, *source, counted);
}

int ArchiveExtractor::UnpackChecked(const EntryHeader& header, VerifyingSink& sink) {
  if (!IsCompressed(header) || header.unpackedSize < kWriteBehindFrom) {
    if (const int rc = UnpackInto(header, sink)) return rc;
    return sink.Finish();
  }
  WriteBehindSink behind(sink);
  if (const int rc = UnpackInto(header, behind)) return rc;  // what is still queued is dropped
  if (const int rc = behind.Finish()) return rc;
  return sink.Finish();
}

int ArchiveExtractor::ExtractFile(const EntryHeader& header, const EntryPath& path, bool write) {
  if (!write) {
    VerifyingSink sink(header, nullptr, MacKey());
    if (const int rc = UnpackChecked(header, sink)) return Failed(rc, sink.FailureReason());
  } else {
    const mode_t permissions = mode_.ForFile(header.mode);
    AtomicFile file;
    if (const int rc = destination_->BeginFile(path, permissions, file)) return rc;
    VerifyingSink sink(header, &file, MacKey());
    // An unfinished file goes with `file`.
    if (const int rc = UnpackChecked(header, sink)) return Failed(rc, sink.FailureReason());
    if (const int rc = file.Commit(permissions, header.mtime, WindowsAttributes(header))) return rc;
  }
  produced_[path.Joined()] = Produced{header.unpackedSize, write};
  return RAR_SUCCESS;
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
    if (header.unpackedSize > kMaxLinkTarget) return RAR_BAD_DATA;
    StringSink text(raw);
    CheckedSink sink(header, text, MacKey());
    if (const int rc = UnpackInto(header, sink)) return Failed(rc, sink.FailureReason());
    if (const int rc = sink.Finish()) return Failed(rc, sink.FailureReason());
  }
  std::string target;
  if (const int rc = LinkTarget::Check(raw, path.Folders().size(), target, NameRulesOf(header))) return rc;
  if (!write) return RAR_SUCCESS;
  return destination_->PlaceSymlink(path, target, header.mtime);
}

int ArchiveExtractor::ExtractHardlink(const EntryHeader& header, const EntryPath& path, bool write) {
  EntryPath target;
  if (const int rc = EntryPath::ParseRelative(header.linkTarget, NameRulesOf(header), target)) return rc;
  if (!write) return RAR_SUCCESS;
  return destination_->PlaceHardlink(path, target);
}

int ArchiveExtractor::ExtractFileCopy(const EntryHeader& header, const EntryPath& path, bool write) {
  EntryPath target;
  if (const int rc = EntryPath::ParseRelative(header.linkTarget, NameRulesOf(header), target)) return rc;
  const auto source = produced_.find(target.Joined());
  if (source == produced_.end() || (write && !source->second.written)) return RAR_UNSAFE_ENTRY;
  if (source->second.size != header.unpackedSize) return RAR_BAD_DATA;
  if (!write) {
    produced_[path.Joined()] = Produced{header.unpackedSize, false};
    return RAR_SUCCESS;
  }
  UniqueFd from;
  if (const int rc = destination_->OpenExtractedFile(target, from)) return rc;
  os::FileFacts facts;
  if (os::FactsOf(from.Get(), facts) != 0) return RAR_UNSAFE_ENTRY;
  if (facts.size != header.unpackedSize) return RAR_BAD_DATA;

  const mode_t permissions = mode_.ForFile(header.mode);
  AtomicFile file;
  if (const int rc = destination_->BeginFile(path, permissions, file)) return rc;
  // The source was checked when it was written; the copy is held to its size.
  EntryHeader sizeOnly;
  sizeOnly.unpackedSize = header.unpackedSize;
  VerifyingSink sink(sizeOnly, &file);
  std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min<uint64_t>(kCopyBuffer, header.unpackedSize + 1)));
  for (;;) {
    const long got = os::Read(from.Get(), buffer.data(), buffer.size());
    if (got < 0) return RAR_READ_ERROR;
    if (got == 0) break;
    if (const int rc = sink.Put(buffer.data(), static_cast<std::size_t>(got))) return rc;
  }
  if (const int rc = sink.Finish()) return rc;
  if (const int rc = file.Commit(permissions, header.mtime, WindowsAttributes(header))) return rc;
  produced_[path.Joined()] = Produced{header.unpackedSize, true};
  return RAR_SUCCESS;
}

}  // namespace unrar
