/*
 * Walks an archive's entries through libarchive. Open() comes first, then Next() for each entry,
 * with ReadBlock() or SkipData() for its data. Reaching the end, a failed header or a fatal error
 * closes the handle and sets ended_, after which the object cannot be opened again. Calls that
 * work on the archive run inside a LocaleScope.
 */
#include "ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>

namespace unrar {

namespace {
constexpr std::size_t kReadBlockSize = 64 * 1024;
}

ArchiveReader::ArchiveReader(const ThreadLocale& locale) : locale_(locale) {}

ArchiveReader::~ArchiveReader() { End(); }

// Can be called repeatedly; only the first call with a handle frees it.
void ArchiveReader::End() {
  ended_ = true;
  if (!archive_) return;
  LocaleScope scope(locale_);
  archive_read_free(archive_);
  archive_ = nullptr;
}

// Has to run before End(), because the message belongs to the handle that End() frees; error_
// keeps a copy.
void ArchiveReader::NoteError(int code) {
  const char* text = archive_ ? archive_error_string(archive_) : nullptr;  // can be null after FATAL
  error_ = text ? text : "libarchive error " + std::to_string(code);
}

bool ArchiveReader::Open(const std::vector<std::string>& volumes) {
  if (archive_ || ended_ || volumes.empty()) return false;
  LocaleScope scope(locale_);
  archive_ = archive_read_new();
  if (!archive_) {
    ended_ = true;
    error_ = "out of memory";
    return false;
  }
  archive_read_support_format_rar(archive_);
  archive_read_support_format_rar5(archive_);
  std::vector<const char*> names;
  names.reserve(volumes.size() + 1);
  for (const auto& v : volumes) names.push_back(v.c_str());
  // libarchive takes no count and finds the end of the list by this null.
  names.push_back(nullptr);
  const int rc = archive_read_open_filenames(archive_, names.data(), kReadBlockSize);
  if (rc != ARCHIVE_OK) {
    NoteError(rc);
    End();
    return false;
  }
  return true;
}

ArchiveReader::Status ArchiveReader::Next(DecodedEntry& entry) {
  entry = DecodedEntry{};
  if (ended_) return Status::End;
  LocaleScope scope(locale_);
  struct archive_entry* e = nullptr;
  const int rc = archive_read_next_header(archive_, &e);
  if (rc == ARCHIVE_EOF) {
    End();
    return Status::End;
  }
  if ((rc != ARCHIVE_OK && rc != ARCHIVE_WARN) || !e) {  // FAILED here can repeat forever: end as if fatal
    NoteError(rc);
    End();
    return Status::Failed;
  }
  // UTF-8 is preferred; when libarchive cannot supply it, the raw bytes are kept and nameIsUtf8
  // stays false.
  if (const char* utf8 = archive_entry_pathname_utf8(e)) {
    entry.hasName = true;
    entry.nameIsUtf8 = true;
    entry.name = utf8;
  } else if (const char* raw = archive_entry_pathname(e)) {
    entry.hasName = true;
    entry.name = raw;
  }
  // An unset size reads as 0, so only this flag tells it from an empty entry.
  entry.sizeIsSet = archive_entry_size_is_set(e) != 0;
  entry.size = archive_entry_size(e);
  entry.fileType = archive_entry_filetype(e);
  entry.encrypted = archive_entry_is_data_encrypted(e) != 0;
  if (const char* target = archive_entry_symlink_utf8(e)) {
    entry.hasSymlink = true;
    entry.symlink = target;
  } else if (const char* rawTarget = archive_entry_symlink(e)) {
    entry.hasSymlink = true;
    entry.symlink = rawTarget;
  }
  entry.hasHardlink = archive_entry_hardlink(e) != nullptr || archive_entry_hardlink_utf8(e) != nullptr;
  return Status::Ok;
}

ArchiveReader::Status ArchiveReader::ReadBlock(const void*& buffer, std::size_t& size, int64_t& offset) {
  buffer = nullptr;  // RAR5 can return Ok with size 0 and leave the pointer unset
  size = 0;
  offset = 0;
  if (ended_) return Status::Failed;
  LocaleScope scope(locale_);
  la_int64_t off = 0;
  const int rc = archive_read_data_block(archive_, &buffer, &size, &off);
  offset = off;
  if (rc == ARCHIVE_EOF) return Status::End;
  if (rc == ARCHIVE_OK || rc == ARCHIVE_WARN) {
    if (size == 0) buffer = nullptr;
    return Status::Ok;
  }
  NoteError(rc);
  // Codes fall with severity: ARCHIVE_FAILED (-25) leaves the handle open for the next header,
  // ARCHIVE_FATAL (-30) closes it.
  if (rc <= ARCHIVE_FATAL) End();
  return Status::Failed;
}

// Returns nothing: after a fatal skip, Next() reports End and error_ holds the cause.
void ArchiveReader::SkipData() {
  if (ended_) return;
  LocaleScope scope(locale_);
  const int rc = archive_read_data_skip(archive_);
  if (rc <= ARCHIVE_FATAL) {
    NoteError(rc);
    End();
  }
}

}  // namespace unrar
