/*
 * Returns the kept password or asks the callback for one, counting rejected answers in wrong_ to
 * limit and number the requests.
 */
#include "PasswordKeeper.h"

#include <cstring>

namespace unrar {

int PasswordKeeper::Current(const char* entryName, const SecretBytes*& password) {
  if (have_) {
    password = &password_;
    return RAR_SUCCESS;
  }
  // Tested before the refusal, so spent attempts report a bad password, not a missing one.
  if (wrong_ >= RAR_PASSWORD_ATTEMPTS) return RAR_BAD_PASSWORD;
  if (refused_ || callback_ == nullptr) return RAR_MISSING_PASSWORD;

  WipedArray<kMaxPasswordBytes + 1> buffer;
  RARPasswordRequest request{};
  request.Buffer = reinterpret_cast<char*>(buffer.data());
  request.BufSize = static_cast<unsigned>(buffer.size());
  request.Attempt = wrong_;
  request.EntryName = entryName;
  const int answer = callback_(RAR_MSG_NEED_PASSWORD, &request, userData_);
  // The answer must end within the buffer; one without a terminator counts as a refusal.
  const void* end = std::memchr(buffer.data(), 0, buffer.size());
  if (answer != 1 || end == nullptr) {
    refused_ = true;
    return RAR_MISSING_PASSWORD;
  }
  password_.Assign(buffer.data(), static_cast<const uint8_t*>(end) - buffer.data());
  have_ = true;
  password = &password_;
  return RAR_SUCCESS;
}

void PasswordKeeper::Reject() {
  password_.Clear();
  have_ = false;
  ++wrong_;
}

}  // namespace unrar
