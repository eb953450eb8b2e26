// A stand-in for the RAR module whose answers a test sets. Built in several
// variants, each missing one entry point or none, as "unrar.dll" in the
// folder of the test executable that uses it.
#include <cstring>
#include <vector>

#include "RarLibrary.h"
#include "StubScript.h"

// C linkage keeps the names unmangled, so they can be looked up by their plain text, and default
// visibility exports them even in a build that hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One open archive. Only RARProcessFile advances next, so reading a header twice without
// processing gives the same entry again.
struct Handle {
  int next = 0;
  RARCallbackFn callback = nullptr;
  void* userData = nullptr;
};

// Shared by every handle: the script and the counters belong to the loaded module, not to one
// archive.
StubScript g_script;
std::vector<StubEntry> g_entries;
StubCalls g_calls;

void CopyText(char* out, size_t size, const char* text) {
  // strncpy adds no terminator when the text fills the space, so the last byte is set by hand. The
  // size must be at least 1.
  std::strncpy(out, text ? text : "", size - 1);
  out[size - 1] = '\0';
}

// Asks as the real module does: up to three times, then a bad password.
int AskPassword(Handle* handle, const char* entryName) {
  if (handle->callback == nullptr) return RAR_MISSING_PASSWORD;
  for (unsigned attempt = 0; attempt < RAR_PASSWORD_ATTEMPTS; ++attempt) {
    char buffer[64] = {};
    RARPasswordRequest request{buffer, sizeof buffer, attempt, entryName};
    ++g_calls.passwordRequests;
    g_calls.lastAttempt = attempt;
    g_calls.lastRequestForHeaders = entryName == nullptr;
    // Any answer but 1 ends the asking at once, without using up the remaining attempts.
    if (handle->callback(RAR_MSG_NEED_PASSWORD, &request, handle->userData) != 1) return RAR_MISSING_PASSWORD;
    if (g_script.password == nullptr || std::strcmp(buffer, g_script.password) == 0) return 0;
  }
  return RAR_BAD_PASSWORD;
}

// Serves both header records, which share these field names. It leaves next alone; on a result of
// 0, next is a valid index into g_entries.
template <typename Record>
int FillNext(Handle* handle, Record* record) {
  // Tested before the end of the list, so an index equal to the entry count turns the normal end
  // into a failure.
  if (handle->next == g_script.failReadAt) return g_script.failReadCode;
  if (handle->next == g_script.passwordAtRead) {
    const int asked = AskPassword(handle, nullptr);
    if (asked != 0) return asked;
  }
  if (handle->next >= static_cast<int>(g_entries.size())) return RAR_END_OF_ARCHIVE;
  const StubEntry& entry = g_entries[static_cast<size_t>(handle->next)];
  CopyText(record->FileName, sizeof record->FileName, entry.name);
  // Keeps the low 32 bits only; RARReadHeaderEx adds the high ones. A size of 0x100000002 gives 2
  // here and 1 there.
  record->PackSize = static_cast<unsigned>(entry.packedSize);
  record->UnpSize = static_cast<unsigned>(entry.unpackedSize);
  return 0;
}

// Reports the entry as done, and work ahead after it, as the real module's
// threads would.
void ReportWhole(Handle* handle, const StubEntry& entry, uint64_t ahead) {
  // Done and total are the same number, which marks the entry as complete.
  RARProgress progress{entry.name, entry.unpackedSize, entry.unpackedSize};
  handle->callback(RAR_MSG_PROGRESS, &progress, handle->userData);
  if (ahead == 0) return;
  RARAheadProgress report{};
  report.BytesDone = ahead;
  handle->callback(RAR_MSG_AHEAD, &report, handle->userData);
}

}  // namespace

EXPORT void StubConfigure(const StubScript* script) {
  g_script = *script;
  // Copies the entry records but not the texts they point to. Names, password and aheadAfter stay
  // the caller's and must outlive their use here. Counting starts again from zero.
  g_entries.assign(script->entries, script->entries + script->entryCount);
  g_calls = StubCalls();
}

EXPORT void StubGetCalls(StubCalls* calls) { *calls = g_calls; }

EXPORT RAR_HANDLE RAROpenArchiveEx(RAROpenArchiveDataEx* data) {
  ++g_calls.opens;
  g_calls.lastOpenMode = data->OpenMode;
  g_calls.openCommentBufferNull = data->CmtBuf == nullptr;
  CopyText(g_calls.lastArcName, sizeof g_calls.lastArcName, data->ArcName);
  const bool empty = !data->ArcName || !*data->ArcName;
  // An empty or null name fails whatever the script says. A handle is allocated only for result 0,
  // and RARCloseArchive deletes it.
  data->OpenResult = empty ? RAR_OPEN_ERROR : g_script.openResult;
  return data->OpenResult == 0 ? new Handle : nullptr;
}

EXPORT int RARCloseArchive(RAR_HANDLE handle) {
  ++g_calls.closes;
  delete static_cast<Handle*>(handle);
  return 0;
}

#ifndef STUB_WITHOUT_READ_HEADER_EX
EXPORT int RARReadHeaderEx(RAR_HANDLE handle, RARHeaderDataEx* data) {
  ++g_calls.readHeaderEx;
  g_calls.headerCommentBufferSet = data->CmtBuf != nullptr && data->CmtBufSize == 16384;
  const int result = FillNext(static_cast<Handle*>(handle), data);
  if (result == 0) {
    const StubEntry& entry = g_entries[static_cast<size_t>(static_cast<Handle*>(handle)->next)];
    data->PackSizeHigh = static_cast<unsigned>(entry.packedSize >> 32);
    data->UnpSizeHigh = static_cast<unsigned>(entry.unpackedSize >> 32);
  }
  return result;
}
#endif

#ifndef STUB_WITHOUT_READ_HEADER
EXPORT int RARReadHeader(RAR_HANDLE handle, RARHeaderData* data) {
  ++g_calls.readHeader;
  g_calls.headerCommentBufferNull = data->CmtBuf == nullptr;
  return FillNext(static_cast<Handle*>(handle), data);
}
#endif

EXPORT int RARProcessFile(RAR_HANDLE handle, int operation, const char* destPath, const char* destName) {
  ++g_calls.processFile;
  g_calls.lastOperation = operation;
  CopyText(g_calls.lastDestFolder, sizeof g_calls.lastDestFolder, destPath);
  g_calls.lastDestNameNull = destName == nullptr;
  Handle* h = static_cast<Handle*>(handle);
  // Returns without advancing, so processing the same handle again fails the same way.
  if (h->next == g_script.failProcessAt) return g_script.failProcessCode;
  // Skipping needs no password, so a listing can pass an entry that extraction would ask about.
  if (h->next == g_script.passwordAtProcess && operation != RAR_SKIP) {
    const int asked = AskPassword(h, g_entries[static_cast<size_t>(h->next)].name);
    if (asked != 0) return asked;
  }
  // The bound comes first because shifting a 32-bit mask by 32 or more is undefined. A mask of 5
  // refuses entries 0 and 2.
  const bool unsafe = h->next < 32 && ((g_script.unsafeMask >> h->next) & 1u) != 0;
  if (g_script.aheadAfter != nullptr && h->callback != nullptr && operation != RAR_SKIP && !unsafe)
    ReportWhole(h, g_entries[static_cast<size_t>(h->next)], g_script.aheadAfter[h->next]);
  // A refused entry is passed as well, so the next header read goes on with the entry after it.
  ++h->next;
  if (unsafe) return RAR_UNSAFE_ENTRY;
  return 0;
}

#ifdef STUB_WITH_CALLBACK
EXPORT int RARSetCallbackEx(RAR_HANDLE handle, RARCallbackFn callback, void* userData) {
  ++g_calls.callbacksSet;
  // Kept per handle; until this is called, a password request ends in RAR_MISSING_PASSWORD.
  static_cast<Handle*>(handle)->callback = callback;
  static_cast<Handle*>(handle)->userData = userData;
  return 0;
}
#endif
