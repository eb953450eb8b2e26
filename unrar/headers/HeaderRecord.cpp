/*
 * Flattens an EntryHeader into the fixed-layout records callers receive, splitting 64-bit values
 * into 32-bit halves. Both FillRecord overloads share CopyName and EntryFlags, so names and flags
 * agree between them.
 */
#include "HeaderRecord.h"

#include <cstring>

#include "Utf8.h"

namespace unrar {

namespace {

// The name is cut to the field on a character boundary and always terminated.
void CopyName(const std::string& name, char (&field)[RAR_NAME_FIELD_SIZE]) {
  // One byte is held back for the terminator, so the write at field[length] stays inside the
  // array.
  size_t length = Utf8PrefixLength(name, RAR_NAME_FIELD_SIZE - 1);
  std::memcpy(field, name.data(), length);
  field[length] = '\0';
}

unsigned Low(uint64_t value) { return static_cast<unsigned>(value & 0xFFFFFFFFu); }
unsigned High(uint64_t value) { return static_cast<unsigned>(value >> 32); }

}  // namespace

// FileCopy and Other entries have no flag of their own here and look like plain files.
unsigned EntryFlags(const EntryHeader& entry) {
  unsigned flags = 0;
  if (entry.continuedBefore) flags |= RAR_ENTRY_CONTINUED_BEFORE;
  if (entry.continuedAfter) flags |= RAR_ENTRY_CONTINUED_AFTER;
  if (entry.encrypted) flags |= RAR_ENTRY_ENCRYPTED;
  if (entry.solid) flags |= RAR_ENTRY_SOLID;
  if (entry.kind == EntryKind::Directory) flags |= RAR_ENTRY_DIRECTORY;
  if (entry.kind == EntryKind::Symlink) flags |= RAR_ENTRY_SYMLINK;
  if (entry.kind == EntryKind::Hardlink) flags |= RAR_ENTRY_HARDLINK;
  return flags;
}

void FillRecord(const EntryHeader& entry, RARHeaderDataEx& record) {
  CopyName(entry.name, record.FileName);
  record.PackSize = Low(entry.packedSize);
  record.PackSizeHigh = High(entry.packedSize);
  record.UnpSize = Low(entry.unpackedSize);
  record.UnpSizeHigh = High(entry.unpackedSize);
  record.Flags = EntryFlags(entry);
  record.HostOS = entry.hostOs;
  record.FileCRC = entry.crc32;
  // An entry without a time is reported as 0, the same value as 1970-01-01 itself.
  uint64_t time = static_cast<uint64_t>(entry.mtime.value_or(0));
  record.FileTime = Low(time);
  record.FileTimeHigh = High(time);
  record.Method = entry.method;
  record.FileAttr = entry.mode;
  record.CmtSize = 0;
  record.CmtState = 0;
}

// Only the low halves are stored here, so a 5 GiB entry shows an UnpSize of 1 GiB.
void FillRecord(const EntryHeader& entry, RARHeaderData& record) {
  CopyName(entry.name, record.FileName);
  record.PackSize = Low(entry.packedSize);
  record.UnpSize = Low(entry.unpackedSize);
  record.Flags = EntryFlags(entry);
  record.FileCRC = entry.crc32;
  record.FileTime = Low(static_cast<uint64_t>(entry.mtime.value_or(0)));
  record.FileAttr = entry.mode;
  record.CmtSize = 0;
  record.CmtState = 0;
}

}  // namespace unrar
