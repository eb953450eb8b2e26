// The password of one open archive: asked for through the caller's callback
// when first needed, kept for the handle's life, wiped when it ends.
//
// A password found wrong (by a check value or the first encrypted header) is
// rejected and the caller asked again, RAR_PASSWORD_ATTEMPTS times in a row.
// A refusal is final for the handle: nothing more is asked.
#pragma once

#include "SecretBytes.h"
#include "RarLibrary.h"

namespace unrar {

class PasswordKeeper {
public:
  // The longest answer taken, in UTF-8 bytes (127 UTF-16 units at 4 bytes each).
  static constexpr unsigned kMaxPasswordBytes = 511;

  void SetCallback(RARCallbackFn callback, void* userData) {
    callback_ = callback;
    userData_ = userData;
  }
  RARCallbackFn Callback() const { return callback_; }
  void* UserData() const { return userData_; }

  // The password to try next: the one kept, or a new answer. entryName is
  // null when headers need it. RAR_SUCCESS; RAR_MISSING_PASSWORD without a
  // callback or after a refusal; RAR_BAD_PASSWORD once the attempts are spent.
  int Current(const char* entryName, const SecretBytes*& password);

  // The password last handed out does not fit: forget it and ask anew.
  void Reject();
  // A check value confirmed it: wrong answers before it no longer count, so
  // an archive whose entries have different passwords can be walked.
  void Accept() { wrong_ = 0; }

  void Wipe() { password_.Clear(); }

private:
  RARCallbackFn callback_ = nullptr;
  void* userData_ = nullptr;
  SecretBytes password_;
  bool have_ = false;
  bool refused_ = false;
  unsigned wrong_ = 0;
};

}  // namespace unrar
