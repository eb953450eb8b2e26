// Owners of the system crypto's handles: an algorithm provider, a hash and
// a key, each closed or destroyed with its owner. The providers the module
// uses are opened once per process and kept (Providers), since opening one
// costs far more than a hash; the system allows one provider handle to be
// used from several threads at once, each with hashes and keys of its own.
#pragma once

#include <windows.h>
#include <bcrypt.h>

#include <stdexcept>
#include <utility>

namespace unrar::cng {

template <typename Handle, NTSTATUS(WINAPI* Release)(Handle)>
class Owned {
public:
  Owned() = default;
  ~Owned() { Reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }

  Handle Get() const { return handle_; }
  Handle* Receive() {
    Reset();
    return &handle_;
  }
  void Reset() {
    if (handle_) Release(handle_);
    handle_ = nullptr;
  }

private:
  Handle handle_ = nullptr;
};

inline NTSTATUS WINAPI CloseProvider(BCRYPT_ALG_HANDLE handle) { return BCryptCloseAlgorithmProvider(handle, 0); }

using Provider = Owned<BCRYPT_ALG_HANDLE, CloseProvider>;
using Hash = Owned<BCRYPT_HASH_HANDLE, BCryptDestroyHash>;  // the system wipes its state
using Key = Owned<BCRYPT_KEY_HANDLE, BCryptDestroyKey>;     // and the key schedule

struct Providers {
  Provider sha1;
  Provider sha256;
  Provider hmacSha256;
  Provider aesCbc;
};

// The process's providers, opened on first use (thread-safe).
const Providers& Kept();

// A call to the system crypto that fails means it is unusable for what it
// always provides; there is no sound way to go on without the hash or the
// cipher. The call in progress ends with this (the entry points answer
// RAR_INTERNAL_ERROR); the process that loaded the module goes on.
class Unavailable : public std::runtime_error {
public:
  explicit Unavailable(NTSTATUS status) : std::runtime_error("the system crypto failed"), status_(status) {}
  NTSTATUS Status() const { return status_; }

private:
  NTSTATUS status_;
};

void Require(NTSTATUS status);

}  // namespace unrar::cng
