// The one password of every fuzzing run: the seeds are encrypted with it, so
// inputs derived from them reach key derivation, header decryption and the
// decrypting source instead of stopping at "password needed".
#pragma once

#include <cstring>

#include "RarLibrary.h"
#include "EntryPoints.h"

namespace fuzz {

inline constexpr const char kPassword[] = "fuzz";

inline int RAR_CALL AnswerPassword(unsigned message, void* param, void*) {
  if (message != RAR_MSG_NEED_PASSWORD) return 1;
  auto* request = static_cast<RARPasswordRequest*>(param);
  if (request->BufSize < sizeof kPassword) return 0;
  std::memcpy(request->Buffer, kPassword, sizeof kPassword);
  return 1;
}

inline void AnswerPasswords(RAR_HANDLE handle) {
  if (handle != nullptr) RARSetCallbackEx(handle, &AnswerPassword, nullptr);
}

}  // namespace fuzz
