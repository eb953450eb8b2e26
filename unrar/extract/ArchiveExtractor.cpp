#include "ArchiveExtractor.h"

#include <sys/stat.h>

#include "archive/RarLibrary.h"
#include "DataVerifier.h"
#include "EntryAgreement.h"
#include "LinkTarget.h"

namespace unrar {

namespace {

// Consecutive empty blocks accepted before the decoder is taken to be stuck.
constexpr int kMaxEmptyBlocks = 1 << 16;

bool IsSpecialFile(uint32_t mode) {
  const uint32_t type = mode & S_IFMT;
  return type == S_IFIFO || type == S_IFCHR || type == S_IFBLK || type == S_IFSOCK;
}

}  // namespace

ArchiveExtractor::ArchiveExtractor() : reader_(locale_), mode_(Permissions::OfProcess()) {}

bool ArchiveExtractor::Start(const std::vector<std::string>& volumes) {
  if (!locale_.Valid()) return false;
  reader_.Open(volumes);  // a set libarchive cannot read fails entry by entry
  return true;
}

int ArchiveExtractor::OnHeader(const EntryHeader& header) {
  haveEntry_ = true;
  entryFailure_ = RAR_SUCCESS;
  decoded_ = DecodedEntry{};
  // libarchive silently drops a RAR5 continuation whose first part is
  // missing, so it has no entry to step to for it.
  if (header.format == 5 && header.continuedBefore) {
    entryFailure_ = RAR_MISSING_VOLUME;
    return RAR_SUCCESS;
  }
  if (reader_.Next(decoded_) != ArchiveReader::Status::Ok) {
    entryFailure_ = RAR_BAD_ARCHIVE;
  } else if (!EntryAgreement::Agrees(header, decoded_)) {
    entryFailure_ = RAR_BAD_ARCHIVE;
  }
  return RAR_SUCCESS;
}

int ArchiveExtractor::Refusal(const EntryHeader& header, int operation, int pathResult) const {
  if (header.encrypted || (entryFailure_ == RAR_SUCCESS && decoded_.encrypted)) return RAR_MISSING_PASSWORD;
  if (header.continuedBefore || header.continuedAfter) return RAR_MISSING_VOLUME;
  if (header.format == 4 && header.solid) return RAR_NOT_SUPPORTED;  // libarchive 3.6.2 has no RAR4 solid decoder
  if (header.kind == EntryKind::Other || IsSpecialFile(header.mode)) return RAR_NOT_SUPPORTED;
  if (operation == RAR_EXTRACT && pathResult != RAR_SUCCESS) return pathResult;
  return entryFailure_;
}

int ArchiveExtractor::Process(const EntryHeader& header, int operation, const char* destFolder) {
  if (!haveEntry_) return RAR_BAD_PARAMETER;
  haveEntry_ = false;
  if (operation == RAR_SKIP) {
    if (entryFailure_ == RAR_SUCCESS && header.kind == EntryKind::File) reader_.SkipData();
    return RAR_SUCCESS;
  }
  if (operation != RAR_TEST && operation != RAR_EXTRACT) return RAR_BAD_PARAMETER;

  EntryPath path;
  const int pathResult = EntryPath::Parse(header.name, NameRulesOf(header), path);
  if (const int refused = Refusal(header, operation, pathResult)) return refused;
  const bool write = operation == RAR_EXTRACT;
  if (write) {
    if (const int rc = UseDestination(destFolder)) return rc;
  }
  switch (header.kind) {
    case EntryKind::File:
      return ExtractFile(header, path, write);
    case EntryKind::Directory:
      return ExtractDirectory(header, path, write);
    case EntryKind::Symlink:
      return ExtractSymlink(header, path, write);
    case EntryKind::Hardlink:
      return ExtractHardlink(header, path, write);
    case EntryKind::Other:
      break;
  }
  return RAR_NOT_SUPPORTED;
}

int ArchiveExtractor::UseDestination(const char* destFolder) {
  const std::string key = destFolder ? destFolder : "";
  if (destination_ && destKey_ == key) return RAR_SUCCESS;
  destKey_.reset();
  if (const int rc = Destination::Open(destFolder, mode_, destination_)) return rc;
  destKey_ = key;
  return RAR_SUCCESS;
}

int ArchiveExtractor::StreamData(const EntryHeader& header, AtomicFile* out) {
  DataVerifier verifier(header);
  int empties = 0;
  for (;;) {
    const void* buffer = nullptr;
    std::size_t size = 0;
    int64_t offset = 0;
    const auto status = reader_.ReadBlock(buffer, size, offset);
    if (status == ArchiveReader::Status::End) break;
    if (status != ArchiveReader::Status::Ok) return RAR_BAD_DATA;
    if (size == 0) {
      if (++empties > kMaxEmptyBlocks) return RAR_BAD_DATA;
      continue;
    }
    empties = 0;
    // RAR data comes in order; a block elsewhere means the decoder lost its way.
    if (offset < 0 || static_cast<uint64_t>(offset) != verifier.Count()) return RAR_BAD_DATA;
    if (!verifier.Add(buffer, size)) return RAR_BAD_DATA;  // more than the header declares
    if (out) {
      if (const int rc = out->Write(buffer, size)) return rc;
    }
  }
  return verifier.Matches() ? RAR_SUCCESS : RAR_BAD_DATA;
}

int ArchiveExtractor::ExtractFile(const EntryHeader& header, const EntryPath& path, bool write) {
  if (!write) return StreamData(header, nullptr);
  const mode_t permissions = mode_.ForFile(header.mode);
  AtomicFile file;
  if (const int rc = destination_->BeginFile(path, permissions, file)) return rc;
  if (const int rc = StreamData(header, &file)) return rc;  // the unfinished file goes with `file`
  return file.Commit(permissions, header.mtime);
}

int ArchiveExtractor::ExtractDirectory(const EntryHeader& header, const EntryPath& path, bool write) {
  if (!write) return RAR_SUCCESS;
  return destination_->MakeDirectory(path, header.mode, header.mtime);
}

int ArchiveExtractor::ExtractSymlink(const EntryHeader& header, const EntryPath& path, bool write) {
  std::string raw = header.linkTarget;
  if (raw.empty()) {
    // RAR 1.5-4.x keeps the target as the entry's data, which libarchive has
    // already read; it must match the header's size and CRC like any data.
    if (!decoded_.hasSymlink) return RAR_BAD_ARCHIVE;
    raw = decoded_.symlink;
    DataVerifier verifier(header);
    if (!verifier.Add(raw.data(), raw.size()) || !verifier.Matches()) return RAR_BAD_DATA;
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

}  // namespace unrar
