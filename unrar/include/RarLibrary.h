// The RAR module's entry points (the five every caller uses and one of our
// own for callbacks), their records and constants.
//
// This one header is shared by the program (which loads the module at run time
// and looks the entry points up by name) and by the module itself (which
// exports them). It includes nothing of either side, so both can use it.
//
// The records are plain C structs. Fields past the ones the program uses are
// filled by the module for other callers (the probe, tests) and may grow into
// the reserved space without breaking older callers.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Open modes.
#define RAR_OM_LIST    0  // walk headers only; RARProcessFile can only skip
#define RAR_OM_EXTRACT 1  // RARProcessFile can extract, test or skip
// OR'ed into either mode by a caller that will register a callback (below)
// before its first header read. An archive whose headers are encrypted then
// opens without a password (OpenResult RAR_SUCCESS, Flags with
// RAR_ARCHIVE_ENC_HEADERS and nothing else known yet), and the password is
// asked for at the first RARReadHeader(Ex), whose result tells how that went.
// Without it such an open fails with RAR_MISSING_PASSWORD, as it always did.
#define RAR_OM_DEFER_PASSWORD 0x0100

// Operations of RARProcessFile.
#define RAR_SKIP    0  // move past the current entry without writing anything
#define RAR_TEST    1  // decode and check the current entry, write nothing
#define RAR_EXTRACT 2  // write the current entry below the destination folder

// Results. 0 is success everywhere; every other value is one of these.
#define RAR_SUCCESS              0
#define RAR_END_OF_ARCHIVE       10  // no further entry
#define RAR_NO_MEMORY            11  // an allocation failed
#define RAR_BAD_DATA             12  // checksum or size mismatch, or undecodable data
#define RAR_BAD_ARCHIVE          13  // damaged headers: bad CRC, truncation, impossible sizes
#define RAR_UNKNOWN_FORMAT       14  // not a RAR archive (no signature in the first MiB)
#define RAR_OPEN_ERROR           15  // the archive (or a volume of it) cannot be opened
#define RAR_CREATE_ERROR         16  // a file or folder cannot be created
#define RAR_CLOSE_ERROR          17  // a file cannot be closed / renamed into place
#define RAR_READ_ERROR           18  // reading the archive failed
#define RAR_WRITE_ERROR          19  // writing an extracted file failed
#define RAR_BAD_PARAMETER        20  // null handle, wrong mode or operation
#define RAR_NOT_SUPPORTED        21  // an entry the module will not extract (method, link kind, ...)
#define RAR_MISSING_PASSWORD     22  // encrypted headers or data, and no password was given
#define RAR_UNSAFE_ENTRY         23  // the entry would reach outside the destination folder
#define RAR_MISSING_VOLUME       24  // the next volume of a set is not there
#define RAR_BAD_PASSWORD         25  // the password given does not open the archive or entry
#define RAR_CANCELLED            26  // the caller's callback asked to stop
#define RAR_OLD_FORMAT           27  // a RAR 1.3/1.4 archive ("RE~^"), older than any this module reads
#define RAR_INTERNAL_ERROR       28  // a fault of the module itself: nothing was judged of the archive

// Entry flags (RARHeaderData.Flags, RARHeaderDataEx.Flags).
#define RAR_ENTRY_CONTINUED_BEFORE 0x0001  // first part of the data is in a previous volume
#define RAR_ENTRY_CONTINUED_AFTER  0x0002  // data continues in a later volume
#define RAR_ENTRY_ENCRYPTED        0x0004  // the data is encrypted
#define RAR_ENTRY_SOLID            0x0010  // decoding depends on the previous entries
#define RAR_ENTRY_DIRECTORY        0x0020
#define RAR_ENTRY_SYMLINK          0x0040
#define RAR_ENTRY_HARDLINK         0x0080

// Archive flags (RAROpenArchiveDataEx.Flags, set by a successful open).
#define RAR_ARCHIVE_VOLUME      0x0001
#define RAR_ARCHIVE_COMMENT     0x0002
#define RAR_ARCHIVE_LOCKED      0x0004
#define RAR_ARCHIVE_SOLID       0x0008
#define RAR_ARCHIVE_RECOVERY    0x0010
#define RAR_ARCHIVE_ENC_HEADERS 0x0020
#define RAR_ARCHIVE_RAR5        0x0040
#define RAR_ARCHIVE_FIRST_VOLUME 0x0080  // a volume known to be its set's first (RAR5: no number; RAR4: its flag)
#define RAR_ARCHIVE_NEW_NAMING  0x0100   // its set is named name.partN.rar, not name.rar, name.r00, ...

#define RAR_NAME_FIELD_SIZE 1024

// RAROpenArchiveDataEx::AheadThreads: no threads beside the caller's.
#define RAR_AHEAD_OFF 0xFFFFFFFFu

typedef struct RAROpenArchiveDataEx {
  const char *ArcName;       // in: archive path, zero-terminated, UTF-8
  unsigned int OpenMode;     // in: RAR_OM_LIST or RAR_OM_EXTRACT
  unsigned int OpenResult;   // out: RAR_SUCCESS or an error code
  char *CmtBuf;              // in: comment buffer or null (comments are not copied when null)
  unsigned int CmtBufSize;   // in: size of CmtBuf
  unsigned int CmtSize;      // out: bytes of comment stored, including the zero
  unsigned int CmtState;     // out: 0 none, 1 read, RAR_* error otherwise
  unsigned int Flags;        // out: RAR_ARCHIVE_* flags
  // in, extract mode: threads that decode later entries of a non-solid run
  // while the caller works on the current one. What the caller sees (results,
  // callbacks, files) is the same with or without them, only sooner.
  // 0: the module's choice (one a core, at most 8); RAR_AHEAD_OFF: none,
  // everything on the caller's thread; else that many (at most 64).
  unsigned int AheadThreads;
  // in: the memory (MiB) those threads' windows and buffers take together,
  // the soft limit (0: 256); an entry that needs more runs ahead alone, up to
  // AheadMemoryMaxMiB, the hard limit (0: a quarter of the machine's memory),
  // and above that only on the caller's thread.
  unsigned int AheadMemoryMiB;
  unsigned int AheadMemoryMaxMiB;
  unsigned int Reserved[29];  // zero
} RAROpenArchiveDataEx;

typedef struct RARHeaderDataEx {
  char FileName[RAR_NAME_FIELD_SIZE];  // UTF-8, '/' separated, zero-terminated
  unsigned int PackSize;               // low 32 bits of the packed size (sum of all parts)
  unsigned int PackSizeHigh;
  unsigned int UnpSize;                // low 32 bits of the unpacked size
  unsigned int UnpSizeHigh;
  unsigned int Flags;                  // RAR_ENTRY_* flags
  unsigned int HostOS;                 // as stored in the header
  unsigned int FileCRC;                // CRC32 of the data, 0 where the entry has none
  unsigned int FileTime;               // modification time, seconds since 1970 (UTC)
  unsigned int FileTimeHigh;
  unsigned int Method;                 // 0 stored, 1..5 compressed
  unsigned int FileAttr;               // Unix mode bits as extracted
  char *CmtBuf;                        // not filled for entries (reserved for callers' buffers)
  unsigned int CmtBufSize;
  unsigned int CmtSize;
  unsigned int CmtState;
  unsigned int Reserved[32];
} RARHeaderDataEx;

typedef struct RARHeaderData {
  char FileName[RAR_NAME_FIELD_SIZE];
  unsigned int PackSize;
  unsigned int UnpSize;
  unsigned int Flags;
  unsigned int FileCRC;
  unsigned int FileTime;
  unsigned int FileAttr;
  char *CmtBuf;
  unsigned int CmtBufSize;
  unsigned int CmtSize;
  unsigned int CmtState;
} RARHeaderData;

typedef void *RAR_HANDLE;

// The calling convention of every entry point and of the callback: the
// Windows standard one (callee pops) on 32-bit Windows, where the exports
// carry their plain names (unrar.def); elsewhere there is only one.
#if defined(_WIN32) && !defined(_WIN64)
#define RAR_CALL __stdcall
#else
#define RAR_CALL
#endif

// The five entry points. RARProcessFile's destPath is the destination
// folder, UTF-8 like every text here, on Windows too (null or empty: the
// current folder); destName must be null (entries keep their own names).
typedef RAR_HANDLE (RAR_CALL *RAROpenArchiveExFn)(RAROpenArchiveDataEx *data);
typedef int (RAR_CALL *RARCloseArchiveFn)(RAR_HANDLE handle);
typedef int (RAR_CALL *RARReadHeaderFn)(RAR_HANDLE handle, RARHeaderData *data);
typedef int (RAR_CALL *RARReadHeaderExFn)(RAR_HANDLE handle, RARHeaderDataEx *data);
typedef int (RAR_CALL *RARProcessFileFn)(RAR_HANDLE handle, int operation, const char *destPath,
                                         const char *destName);

// The sixth entry point, our own: one callback per open archive, through
// which the module asks the caller for what only the caller can give. A
// caller that registers nothing gets no questions: encrypted headers or
// entries fail with RAR_MISSING_PASSWORD and nothing is ever cancelled.
//
// The callback runs on the thread that called into the module, from inside
// RAROpenArchiveEx's successors (RARReadHeader*, RARProcessFile). Its
// answer is its return value; `message` says what `param` points to.
//
// Passwords: asked for once per handle, at the first header read of an
// archive with encrypted headers (open it with RAR_OM_DEFER_PASSWORD), or
// else at the first RAR_TEST/RAR_EXTRACT of an encrypted entry. The answer is
// kept for the rest of the handle's life (every later entry and volume uses
// it) and wiped when the handle closes. Where the module can tell a wrong
// password from damage (RAR 5.0 check values; the first encrypted header of
// a RAR 1.5-4.x archive), it asks again with Attempt counting the wrong
// ones in a row, up to 3 attempts, then fails with RAR_BAD_PASSWORD (for
// the rest of the handle). A RAR 5.0 entry encrypted with another password
// than the one kept is asked for the same way (EntryName set). A
// refusal fails with RAR_MISSING_PASSWORD and is not asked again on that
// handle. A wrong password the module cannot tell apart shows as the
// entry's RAR_BAD_DATA.
#define RAR_MSG_NEED_PASSWORD 1  // param: RARPasswordRequest*; return 1 with the password written, 0 to refuse
#define RAR_MSG_PROGRESS      2  // param: const RARProgress*; return 1 to go on, 0 to cancel (RAR_CANCELLED)
#define RAR_MSG_FAILURE       3  // param: const RARFailure*; the answer is ignored
#define RAR_MSG_AHEAD         4  // param: const RARAheadProgress*; the answer is ignored

#define RAR_PASSWORD_ATTEMPTS 3

typedef struct RARPasswordRequest {
  char *Buffer;            // out: the password, UTF-8, zero-terminated (the module wipes it)
  unsigned int BufSize;    // in: capacity of Buffer, including the zero; a longer answer is a refusal
  unsigned int Attempt;    // in: 0 for the first request, n after n wrong passwords
  const char *EntryName;   // in: the entry that needs it (UTF-8), null for encrypted headers
} RARPasswordRequest;

typedef struct RARProgress {
  const char *EntryName;          // UTF-8, the entry being extracted or tested
  unsigned long long EntryDone;   // bytes of it produced so far
  unsigned long long EntrySize;   // its unpacked size
} RARProgress;

// Work the module's threads did ahead of the caller (see AheadThreads), for
// a time-left estimate: sent on the caller's thread right after an entry's
// RAR_MSG_PROGRESS reports, never in place of one, and only while there is
// some. The RAR_MSG_PROGRESS reports are those of an extraction without
// threads; these come on top.
typedef struct RARAheadProgress {
  unsigned long long BytesDone;  // of entries after the current one, produced and waiting
  unsigned int EntriesDone;      // of those entries, the ones finished whole
  unsigned int Reserved[7];
} RARAheadProgress;

// Sent when RARProcessFile is about to fail for a reason a check on the
// archive's data names, when it refuses an entry as RAR_UNSAFE_ENTRY, and
// when RARReadHeader(Ex) ends the walk on damaged or cut-off headers
// (RAR_BAD_ARCHIVE). Reason is which check fired, for developers' tools and
// logs; Detail is the kind of refusal or damage, for a program's message.
typedef struct RARFailure {
  const char *EntryName;  // UTF-8, the entry that failed; for a header walk the last entry read, or null
  int Result;             // what RARProcessFile or RARReadHeader(Ex) returns
  const char *Reason;     // a fixed English text, e.g. "distance beyond the data decoded so far", or null
  unsigned int Detail;    // RAR_DETAIL_*, 0 when the module tells nothing more
} RARFailure;

// RARFailure.Detail for RAR_UNSAFE_ENTRY: why the entry was refused.
#define RAR_DETAIL_NAME_OUTSIDE     1  // its name climbs out of the folder ("..", a device path)
#define RAR_DETAIL_NAME_RESERVED    2  // a name (or a link's target) Windows reserves or cannot hold: CON, COM1, "a.", "a:b"
#define RAR_DETAIL_NAME_UNPRINTABLE 3  // a control character in its name, or no name left
#define RAR_DETAIL_LINK_OUTSIDE     4  // a link (or file copy) whose target lies outside the folder
#define RAR_DETAIL_LINK_PRIVILEGE   5  // a symbolic link the system makes only for an elevated process
#define RAR_DETAIL_IN_THE_WAY       6  // a link already on disk lies on its way or at its target
#define RAR_DETAIL_COPY_SOURCE      7  // a file copy of a file this extraction did not write
// ... and for RAR_BAD_ARCHIVE from a header walk:
#define RAR_DETAIL_ENDS_EARLY       8  // the file ends inside a header or the data it announces
#define RAR_DETAIL_DAMAGED          9  // a header fails its checksum or holds impossible fields

typedef int (RAR_CALL *RARCallbackFn)(unsigned int message, void *param, void *userData);
// Registers (or, with a null callback, removes) the archive's callback.
// RAR_SUCCESS, or RAR_BAD_PARAMETER for a null handle.
typedef int (RAR_CALL *RARSetCallbackExFn)(RAR_HANDLE handle, RARCallbackFn callback, void *userData);

// Another of our own: the name of a volume of the set `path` belongs to, by
// the naming the module walks sets with, so that a caller never names
// volumes differently from the module. `which` is RAR_VOLUME_FIRST or
// RAR_VOLUME_NEXT; archiveFlags the Flags an open of `path` returned
// (RAR_ARCHIVE_NEW_NAMING picks the naming), or 0 when none succeeded (the
// name then tells: a number before the extension counts as name.partN.rar).
// The name, zero-terminated, goes into `name` (UTF-8, `size` bytes).
// RAR_SUCCESS; RAR_END_OF_ARCHIVE when the naming has no such volume;
// RAR_BAD_PARAMETER for a null pointer, an unknown `which` or a name longer
// than `size` allows. Touches no file.
#define RAR_VOLUME_FIRST 0
#define RAR_VOLUME_NEXT  1
typedef int (RAR_CALL *RARVolumeNameFn)(const char *path, unsigned int archiveFlags, int which, char *name,
                                        unsigned int size);

#ifdef __cplusplus
}
#endif
