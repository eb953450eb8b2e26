// The object behind a module handle: one open archive, walked once.
//
// List mode only walks headers; skipping an entry costs nothing because the
// walker seeks past data anyway. Extract mode also runs an Extractor over the
// entries in walking order, told about every entry as it is read.
#pragma once

#include <memory>
#include <string>

#include "HeaderQueue.h"
#include "headers/EntryHeader.h"
#include "headers/HeaderWalker.h"
#include "RarLibrary.h"
#include "crypto/EntryUnlocker.h"
#include "crypto/KeyRing.h"
#include "crypto/PasswordKeeper.h"
#include "extract/Extractor.h"

namespace unrar {

class ArchiveSession {
public:
  // Fills data.OpenResult (and the comment fields and Flags); null on failure.
  static std::unique_ptr<ArchiveSession> Open(RAROpenArchiveDataEx& data);

  // The next entry, or a non-zero RAR_* result when there is none.
  int ReadHeader(const EntryHeader*& entry);

  // RAR_SKIP, RAR_TEST or RAR_EXTRACT on the entry last read.
  int ProcessFile(int operation, const char* destFolder);

  void SetCallback(RARCallbackFn callback, void* userData) { password_.SetCallback(callback, userData); }

private:
  ArchiveSession() = default;
  void CopyComment(RAROpenArchiveDataEx& data);
  void CopyPackedComment(RAROpenArchiveDataEx& data);
  int StartExtractor();
  int Unlock();
  // The caller's RAR_MSG_FAILURE, when it registered a callback.
  void Tell(int result, const char* entryName, const char* reason, unsigned detail) const;

  HeaderWalker walker_;
  HeaderQueue headers_{walker_};  // the walk as the caller reads it, with what the extractor looked at ahead
  unsigned mode_ = RAR_OM_LIST;
  AheadSettings ahead_;  // from the open record
  std::unique_ptr<Extractor> extractor_;
  EntryHeader current_;
  bool haveCurrent_ = false;
  bool locked_ = false;  // headers encrypted and not yet opened with a password
  PasswordKeeper password_;
  KeyRing keys_;  // of password_'s current answer
  EntryUnlocker unlocker_{password_, keys_};
};

// Archive-wide RAR_ARCHIVE_* flags.
unsigned ArchiveFlags(const ArchiveInfo& info);

}  // namespace unrar
