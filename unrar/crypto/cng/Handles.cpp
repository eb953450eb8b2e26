#include "Handles.h"

namespace unrar::cng {

namespace {

Provider Open(const wchar_t* algorithm, ULONG flags) {
  Provider provider;
  Require(BCryptOpenAlgorithmProvider(provider.Receive(), algorithm, nullptr, flags));
  return provider;
}

Providers OpenAll() {
  Providers p;
  p.sha1 = Open(BCRYPT_SHA1_ALGORITHM, 0);
  p.sha256 = Open(BCRYPT_SHA256_ALGORITHM, 0);
  p.hmacSha256 = Open(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  p.aesCbc = Open(BCRYPT_AES_ALGORITHM, 0);
  // The chaining mode is a property of the provider, so every key made
  // from it is a CBC key; the module pads nothing (the formats do).
  wchar_t mode[] = BCRYPT_CHAIN_MODE_CBC;
  Require(BCryptSetProperty(p.aesCbc.Get(), BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode), sizeof mode, 0));
  return p;
}

}  // namespace

const Providers& Kept() {
  static const Providers providers = OpenAll();
  return providers;
}

void Require(NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status)) throw Unavailable(status);
}

}  // namespace unrar::cng
