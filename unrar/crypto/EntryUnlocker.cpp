/*
 * Turns an entry's encryption record and the archive's password into a cipher ready for that
 * entry's data. Unlock takes a password from the keeper, lets the key ring derive or recall the
 * AES keys, and goes round again with a new password when a RAR 5.0 check value disagrees. Keeper
 * and ring are both held by reference, so a password change has to reach both.
 */
#include "EntryUnlocker.h"

#include <cstring>

#include "AesCbc.h"
#include "KeyDerivation.h"
#include "Rar13Cipher.h"
#include "Rar15Cipher.h"
#include "Rar20Cipher.h"

namespace unrar {

namespace {

// The ciphers before AES start from the password bytes themselves, afresh
// for every entry.
std::unique_ptr<DataCipher> OldCipher(CipherKind kind, const SecretBytes& password) {
  switch (kind) {
    case CipherKind::Rar13:
      return std::make_unique<Rar13Cipher>(password.Data(), password.Size());
    case CipherKind::Rar15:
      return std::make_unique<Rar15Cipher>(password.Data(), password.Size());
    default:
      // Only Rar20 is left here: Unlock has already refused unknown kinds and keeps the AES ones
      // to itself.
      return std::make_unique<Rar20Cipher>(password.Data(), password.Size());
  }
}

}  // namespace

bool EntryUnlocker::Knows(CipherKind kind) {
  switch (kind) {
    case CipherKind::Rar13:
    case CipherKind::Rar15:
    case CipherKind::Rar20:
    case CipherKind::Rar3Aes128:
    case CipherKind::Rar5Aes256:
      return true;
    default:
      return false;
  }
}

int EntryUnlocker::Unlock(const EntryCipher& cipher, const char* entryName, EntryKeys& out) {
  if (!Knows(cipher.kind)) return RAR_NOT_SUPPORTED;
  for (;;) {
    const SecretBytes* password = nullptr;
    const int result = password_.Current(entryName, password);
    if (result != RAR_SUCCESS) return result;
    // True on first use and after a rejection; otherwise the ring keeps the keys it has derived.
    if (!keys_.HasPassword()) keys_.SetPassword(password);
    out.macChecksums = false;

    if (cipher.kind != CipherKind::Rar3Aes128 && cipher.kind != CipherKind::Rar5Aes256) {
      out.cipher = OldCipher(cipher.kind, *password);
      return RAR_SUCCESS;
    }
    auto aes = std::make_unique<AesCbc>();
    if (cipher.kind == CipherKind::Rar3Aes128) {
      const Rar3Keys* derived = keys_.Rar3(cipher.salt.data(), cipher.saltSize);
      aes->Start(derived->key.data(), 16, derived->iv.data());
      out.cipher = std::move(aes);
      return RAR_SUCCESS;
    }
    const Rar5Keys* derived = keys_.Rar5(cipher.salt.data(), cipher.log2Rounds);
    // A damaged check value proves nothing, so the password is then used without being accepted or
    // rejected.
    const bool checked = cipher.hasCheck && CheckValueIntact(cipher.check.data());
    if (checked && std::memcmp(derived->check, cipher.check.data(), 8) != 0) {
      // The ring only points at the password, so it lets go before the keeper forgets it.
      keys_.SetPassword(nullptr);
      password_.Reject();
      continue;
    }
    if (checked) password_.Accept();
    aes->Start(derived->key.data(), 32, cipher.iv.data());
    out.cipher = std::move(aes);
    out.macChecksums = cipher.macChecksums;
    if (out.macChecksums) std::memcpy(out.hashKey.data(), derived->hashKey.data(), 32);
    return RAR_SUCCESS;
  }
}

}  // namespace unrar
