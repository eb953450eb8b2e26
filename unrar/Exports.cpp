// The module's five entry points and our own two (the callback, volume names). Nothing else is
// exported; no exception crosses this boundary.
//
// Lists: RAR 1.5-4.x and RAR 5.0 archives, self-extracting ones (marker in
// the first MiB), volume sets in both namings (opened at any volume), entries
// split across volumes, solid archives (without decoding anything), entries
// with encrypted data, stored archive comments; archives with encrypted
// headers (RAR 3.x/4.x AES-128, RAR 5.0 AES-256) once the callback gives the
// password (open with RAR_OM_DEFER_PASSWORD).
// Also archive comments packed by RAR 1.5/2.x (old style, in the main header).
// Does not: read the pre-1.5 format ("RE~^", refused as RAR_OLD_FORMAT),
// decompress the comments of RAR 2.9 and later, repair from recovery records.
#include <cstring>
#include <new>
#include <string>

#include "ArchiveSession.h"
#include "EntryPoints.h"
#include "headers/HeaderRecord.h"
#include "headers/VolumeSet.h"
#include "RarLibrary.h"

// On Windows the export list is unrar.def (plain names for the stdcall
// symbols); the attribute only matters to ELF.
#define UNRAR_EXPORT extern "C" __attribute__((visibility("default")))

using unrar::ArchiveSession;
using unrar::EntryHeader;

namespace {

ArchiveSession* SessionOf(RAR_HANDLE handle) { return static_cast<ArchiveSession*>(handle); }

template <typename Record>
int ReadInto(RAR_HANDLE handle, Record* record) {
  if (handle == nullptr || record == nullptr) return RAR_BAD_PARAMETER;
  try {
    const EntryHeader* entry = nullptr;
    int result = SessionOf(handle)->ReadHeader(entry);
    if (result == RAR_SUCCESS) unrar::FillRecord(*entry, *record);
    return result;
  } catch (const std::bad_alloc&) {
    return RAR_NO_MEMORY;
  } catch (...) {
    return RAR_INTERNAL_ERROR;  // our fault, not the archive's
  }
}

}  // namespace

UNRAR_EXPORT RAR_HANDLE RAR_CALL RAROpenArchiveEx(RAROpenArchiveDataEx* data) {
  if (data == nullptr) return nullptr;
  try {
    return ArchiveSession::Open(*data).release();
  } catch (const std::bad_alloc&) {
    data->OpenResult = RAR_NO_MEMORY;
  } catch (...) {
    data->OpenResult = RAR_INTERNAL_ERROR;
  }
  return nullptr;
}

UNRAR_EXPORT int RAR_CALL RARCloseArchive(RAR_HANDLE handle) {
  if (handle == nullptr) return RAR_BAD_PARAMETER;
  delete SessionOf(handle);
  return RAR_SUCCESS;
}

UNRAR_EXPORT int RAR_CALL RARReadHeader(RAR_HANDLE handle, RARHeaderData* data) { return ReadInto(handle, data); }

UNRAR_EXPORT int RAR_CALL RARReadHeaderEx(RAR_HANDLE handle, RARHeaderDataEx* data) { return ReadInto(handle, data); }

UNRAR_EXPORT int RAR_CALL RARProcessFile(RAR_HANDLE handle, int operation, const char* destPath, const char* destName) {
  if (handle == nullptr) return RAR_BAD_PARAMETER;
  if (destName != nullptr) return RAR_BAD_PARAMETER;  // entries always keep their own names
  try {
    return SessionOf(handle)->ProcessFile(operation, destPath);
  } catch (const std::bad_alloc&) {
    return RAR_NO_MEMORY;
  } catch (...) {
    return RAR_INTERNAL_ERROR;
  }
}

UNRAR_EXPORT int RAR_CALL RARSetCallbackEx(RAR_HANDLE handle, RARCallbackFn callback, void* userData) {
  if (handle == nullptr) return RAR_BAD_PARAMETER;
  SessionOf(handle)->SetCallback(callback, callback != nullptr ? userData : nullptr);
  return RAR_SUCCESS;
}

UNRAR_EXPORT int RAR_CALL RARVolumeName(const char* path, unsigned archiveFlags, int which, char* name, unsigned size) {
  if (path == nullptr || name == nullptr || size == 0) return RAR_BAD_PARAMETER;
  if (which != RAR_VOLUME_FIRST && which != RAR_VOLUME_NEXT) return RAR_BAD_PARAMETER;
  try {
    // Without an open's flags a numbered name is taken for the new naming,
    // which falls back to the old one where there is no number.
    const bool known = (archiveFlags & RAR_ARCHIVE_VOLUME) != 0;
    const bool newNaming = !known || (archiveFlags & RAR_ARCHIVE_NEW_NAMING) != 0;
    std::string result;
    if (which == RAR_VOLUME_NEXT) {
      result = unrar::VolumeSet::NextName(path, newNaming);
    } else {
      result = unrar::VolumeSet::FirstName(path, newNaming);
      if (result.empty() && !known) result = unrar::VolumeSet::FirstName(path, false);
    }
    if (result.empty()) return RAR_END_OF_ARCHIVE;
    if (result.size() >= size) return RAR_BAD_PARAMETER;
    std::memcpy(name, result.c_str(), result.size() + 1);
    return RAR_SUCCESS;
  } catch (const std::bad_alloc&) {
    return RAR_NO_MEMORY;
  }
}
