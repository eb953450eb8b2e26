#include "HeaderWalker.h"

#include <algorithm>
#include <cerrno>

#include "Signature.h"
#include "VolumeSet.h"
#include "RarLibrary.h"

namespace unrar {

namespace {

// Comments come right after the archive header; looking further is pointless.
constexpr int kCommentScanBlocks = 16;

void AddPart(EntryHeader& entry, const Block& block, uint32_t volume) {
  DataPart part;
  part.volume = volume;
  part.offset = block.dataOffset;
  part.size = block.dataSize;
  // Only a part that is not the last carries a CRC of its own bytes.
  part.hasCrc = block.splitAfter && block.entry.hasCrc32;
  part.crc32 = part.hasCrc ? block.entry.crc32 : 0;
  if (part.size > 0) entry.parts.push_back(part);
}

void MergeLaterPart(EntryHeader& merged, const EntryHeader& part) {
  merged.packedSize += part.packedSize;
  merged.unpackedSize = part.unpackedSize;
  merged.sizeUnknown = part.sizeUnknown;
  merged.hasCrc32 = part.hasCrc32;
  merged.crc32 = part.crc32;
  merged.hasBlake2sp = part.hasBlake2sp;
  merged.blake2sp = part.blake2sp;
  // Archivers flag MACs only on the part whose checksums are the entry's.
  merged.cipher.macChecksums = part.cipher.macChecksums;
}

}  // namespace

int HeaderWalker::OpenVolume(const std::string& path, ArchiveInfo& info) {
  errno = 0;
  if (!file_.Open(path)) return errno == ENOENT ? RAR_MISSING_VOLUME : RAR_OPEN_ERROR;
  if (!visited_.insert({file_.Identity().device, file_.Identity().inode}).second) return RAR_BAD_ARCHIVE;
  volumePath_ = path;
  volumes_.push_back(path);

  // A marker inside a self-extractor's code is not an archive: try the next one.
  int firstFailure = RAR_UNKNOWN_FORMAT;
  SignatureHit hit;
  uint64_t from = 0;
  while (FindSignature(file_, from, hit)) {
    info = ArchiveInfo{};
    info.signatureOffset = hit.offset;
    reader_ = FormatReader::Create(hit.format, file_);
    int result = reader_->ReadArchiveHeader(info);
    if (result == RAR_MISSING_PASSWORD && keys_ != nullptr) {
      result = reader_->Unlock(*keys_, info);
      if (result == RAR_BAD_PASSWORD) result = RAR_BAD_ARCHIVE;  // the first volume took this password
      return result;
    }
    if (result == RAR_SUCCESS || result == RAR_MISSING_PASSWORD) return result;
    if (firstFailure == RAR_UNKNOWN_FORMAT) firstFailure = result;
    // A file that starts with the marker has no stub: a damaged archive
    // header there must not make an archive stored inside count instead.
    if (hit.offset == 0) break;
    from = hit.offset + 1;
  }
  reader_.reset();
  // Not damage, and not a stranger's file: an archive of the format before.
  if (firstFailure == RAR_UNKNOWN_FORMAT && StartsAsPre15Archive(file_)) return RAR_OLD_FORMAT;
  return firstFailure;
}

int HeaderWalker::Open(const std::string& path) {
  firstPath_ = path;
  sticky_ = 0;
  endedEarly_ = false;
  keys_ = nullptr;
  visited_.clear();
  volumes_.clear();
  entries_ = 0;
  int result = OpenVolume(path, info_);
  if (result == RAR_MISSING_VOLUME) result = RAR_OPEN_ERROR;
  if (result != RAR_SUCCESS) {
    sticky_ = result;
    return result;
  }
  Opened();
  return RAR_SUCCESS;
}

void HeaderWalker::Opened() {
  sticky_ = 0;
  volumeInfo_ = info_;
  LocateComment();
}

int HeaderWalker::Unlock(KeyRing& keys) {
  if (sticky_ != RAR_MISSING_PASSWORD || !reader_) return sticky_ != 0 ? sticky_ : RAR_BAD_PARAMETER;
  int result = reader_->Unlock(keys, info_);
  if (result == RAR_BAD_PASSWORD) return result;
  if (result != RAR_SUCCESS) return sticky_ = result;
  keys_ = &keys;
  Opened();
  return RAR_SUCCESS;
}

void HeaderWalker::LocateComment() {
  const uint64_t start = file_.Position();
  for (int i = 0; i < kCommentScanBlocks; ++i) {
    if (reader_->ReadBlock(block_) != RAR_SUCCESS || block_.kind != BlockKind::Service) break;
    if (block_.serviceName == "CMT") {
      info_.comment.present = true;
      info_.comment.stored = block_.dataStored;
      info_.comment.offset = block_.dataOffset;
      info_.comment.size = block_.dataSize;
      break;
    }
  }
  file_.Seek(start);
}

long HeaderWalker::ReadComment(char* destination, size_t capacity) {
  const CommentLocation& comment = info_.comment;
  if (!comment.present || (!comment.stored && comment.unpVersion == 0)) return -1;
  VolumeFile file;  // the walk's own position stays untouched
  if (!file.Open(firstPath_)) return -1;
  file.Seek(comment.offset);
  size_t count = static_cast<size_t>(std::min<uint64_t>(comment.size, capacity));
  return file.Read(destination, count);
}

int HeaderWalker::NextVolume() {
  std::string next = VolumeSet::NextName(volumePath_, info_.newNaming);
  if (next.empty()) return RAR_MISSING_VOLUME;
  const uint64_t previousNumber = volumeInfo_.volumeNumber;
  ArchiveInfo info;
  int result = OpenVolume(next, info);
  if (result != RAR_SUCCESS) return result;
  if (info.format != info_.format || !info.volume || info.firstVolume) return RAR_BAD_ARCHIVE;
  if (info.format == 5 && info.volumeNumber != previousNumber + 1) return RAR_BAD_ARCHIVE;
  volumeInfo_ = info;
  return RAR_SUCCESS;
}

// Hands out an entry whose later parts cannot be read; the walk then stops.
int HeaderWalker::Finish(EntryHeader& pending, int reason) {
  pending.continuedAfter = true;
  sticky_ = reason;
  return RAR_SUCCESS;
}

int HeaderWalker::Next(EntryHeader& entry) {
  bool volumeEnded = false;
  return Walk(entry, false, volumeEnded);
}

int HeaderWalker::NextInVolume(EntryHeader& entry, bool& volumeEnded) { return Walk(entry, true, volumeEnded); }

int HeaderWalker::Walk(EntryHeader& entry, bool stayInVolume, bool& volumeEnded) {
  volumeEnded = false;
  if (sticky_ != 0) return sticky_;
  if (!reader_) return RAR_BAD_PARAMETER;
  bool merging = false;  // entry holds the parts read so far of a split entry
  for (;;) {
    bool atEnd = false;
    bool promised = false;  // the volume's end says another follows
    if (paused_) {
      // Where the last walk stopped short of the next volume.
      atEnd = true;
      promised = paused_->promised;
      merging = paused_->merging;
      if (merging) entry = std::move(paused_->entry);
      paused_.reset();
    } else {
      int result = reader_->ReadBlock(block_);
      if (result != RAR_SUCCESS && result != RAR_END_OF_ARCHIVE) {
        endedEarly_ = result == RAR_BAD_ARCHIVE && reader_->EndedEarly();
        if (merging) return Finish(entry, result);
        return sticky_ = result;
      }
      if (result == RAR_END_OF_ARCHIVE || block_.kind == BlockKind::End) {
        // RAR 1.5/2.x volumes have no end block: a volume just stops, and the
        // next one may or may not exist.
        promised = result == RAR_SUCCESS && block_.moreVolumes;
        const bool possible = promised || (result == RAR_END_OF_ARCHIVE && volumeInfo_.volume);
        if (!possible) {
          if (merging) return Finish(entry, RAR_BAD_ARCHIVE);
          return sticky_ = RAR_END_OF_ARCHIVE;
        }
        atEnd = true;
      }
    }

    if (atEnd) {
      if (stayInVolume) {
        paused_ = Paused{merging, merging ? std::move(entry) : EntryHeader{}, promised};
        volumeEnded = true;
        return RAR_SUCCESS;
      }
      int opened = NextVolume();
      if (opened != RAR_SUCCESS) {
        if (merging) return Finish(entry, opened);
        if (opened == RAR_MISSING_VOLUME && !promised) opened = RAR_END_OF_ARCHIVE;
        return sticky_ = opened;
      }
      continue;
    }

    if (block_.kind == BlockKind::Service) continue;

    if (merging) {
      if (!block_.splitBefore || block_.entry.name != entry.name) return Finish(entry, RAR_BAD_ARCHIVE);
      MergeLaterPart(entry, block_.entry);
    } else {
      entry = block_.entry;
      entry.parts.clear();
      entry.continuedBefore = block_.splitBefore;  // its first part lies in a volume not walked
    }
    AddPart(entry, block_, static_cast<uint32_t>(volumes_.size() - 1));
    if (!block_.splitAfter) {
      // The first entry starts every stream, whatever its flags say (RAR 1.5
      // entries take theirs from the archive header).
      if (entries_++ == 0 && !entry.continuedBefore) entry.solid = false;
      return RAR_SUCCESS;
    }
    merging = true;
  }
}

}  // namespace unrar
