/*
 * Turns an entry's encryption record into a ready cipher by looping over password candidates. Each
 * pass takes the current password from the keeper, lets the key ring derive or find the keys, and
 * tests them where the record has a usable check value. A mismatch drops password and keys and
 * loops; the keeper's error code ends the loop.
 */
#include "EntryUnlocker.h"

#include <cstring>

#include "KeyDerivation.h"

namespace unrar {

int EntryUnlocker::Unlock(const EntryHeader& header, EntryKeys& out) {
  const EntryCipher& cipher = header.cipher;
  if (cipher.kind != CipherKind::Rar3Aes128 && cipher.kind != CipherKind::Rar5Aes256) return RAR_NOT_SUPPORTED;
  for (;;) {
    const SecretBytes* password = nullptr;
    const int result = password_.Current(header.name.c_str(), password);
    if (result != RAR_SUCCESS) return result;
    // Set only when absent, because SetPassword would throw away keys already derived for other
    // entries.
    if (!keys_.HasPassword()) keys_.SetPassword(password);

    out.cipher = std::make_unique<AesCbc>();
    if (cipher.kind == CipherKind::Rar3Aes128) {
      const Rar3Keys* derived = keys_.Rar3(cipher.salt.data(), cipher.saltSize);
      out.cipher->Start(derived->key.data(), 16, derived->iv.data());
      out.macChecksums = false;
      return RAR_SUCCESS;
    }
    const Rar5Keys* derived = keys_.Rar5(cipher.salt.data(), cipher.log2Rounds);
    // A damaged check value counts as none: the password is neither rejected nor confirmed.
    const bool checked = cipher.hasCheck && CheckValueIntact(cipher.check.data());
    if (checked && std::memcmp(derived->check, cipher.check.data(), 8) != 0) {
      out.cipher.reset();
      keys_.SetPassword(nullptr);
      password_.Reject();
      continue;
    }
    if (checked) password_.Accept();
    out.cipher->Start(derived->key.data(), 32, cipher.iv.data());
    out.macChecksums = cipher.macChecksums;
    if (out.macChecksums) std::memcpy(out.hashKey.data(), derived->hashKey.data(), 32);
    return RAR_SUCCESS;
  }
}

}  // namespace unrar
