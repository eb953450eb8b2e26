// Control interface of the scripted stand-in module: the tests tell it what
// to answer and read back how the wrapper called it.
#pragma once

#include <cstdint>

struct StubEntry {
  const char* name;
  uint64_t packedSize;
  uint64_t unpackedSize;
};

struct StubScript {
  unsigned openResult = 0;     // answered when ArcName is not empty
  const StubEntry* entries = nullptr;
  int entryCount = 0;
  int failReadAt = -1;         // header index whose read fails, -1 for none
  int failReadCode = 13;
  int failProcessAt = -1;      // entry index whose processing fails, -1 for none
  // With the callback entry point: the password asked for at this header
  // read, or at processing this entry (-1: never); null accepts any answer.
  int passwordAtRead = -1;
  int passwordAtProcess = -1;
  const char* password = nullptr;
  int failProcessCode = 12;    // and with which result (RAR_BAD_DATA)
  unsigned unsafeMask = 0;     // bit i: entry i is refused with RAR_UNSAFE_ENTRY
  // With the callback entry point and non-null: processing entry i reports
  // it whole (RAR_MSG_PROGRESS), then, where aheadAfter[i] is not 0, that
  // many bytes of later entries done ahead (RAR_MSG_AHEAD).
  const uint64_t* aheadAfter = nullptr;
};

struct StubCalls {
  int opens = 0;
  int closes = 0;
  int readHeaderEx = 0;
  int readHeader = 0;
  int processFile = 0;
  unsigned lastOpenMode = 99;
  bool openCommentBufferNull = false;
  bool headerCommentBufferSet = false;   // RARHeaderDataEx.CmtBuf non-null, size 16384
  bool headerCommentBufferNull = false;  // RARHeaderData.CmtBuf null
  int lastOperation = -1;
  char lastArcName[1024] = {};
  char lastDestFolder[1024] = {};
  bool lastDestNameNull = true;
  int callbacksSet = 0;
  int passwordRequests = 0;
  unsigned lastAttempt = 99;
  bool lastRequestForHeaders = false;  // EntryName was null
};

extern "C" {
typedef void (*StubConfigureFn)(const StubScript* script);
typedef void (*StubCallsFn)(StubCalls* calls);
}
