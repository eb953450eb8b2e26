// Keys for the data of one encrypted entry, from the archive's password.
//
// Asks through the password keeper when no password is known yet; a RAR 5.0
// entry's check value tells a wrong password at once, and the caller is then
// asked again (up to the keeper's limit). RAR 1.3-4.x entries carry no check:
// a wrong password only shows in the checksum.
#pragma once

#include <memory>

#include "EntryCipher.h"
#include "stream/DataCipher.h"
#include "KeyRing.h"
#include "PasswordKeeper.h"
#include "SecretBytes.h"

namespace unrar {

struct EntryKeys {
  std::unique_ptr<DataCipher> cipher;  // set up for the entry's data
  bool macChecksums = false;       // the stored checksums are MACs under hashKey
  WipedArray<32> hashKey;
};

class EntryUnlocker {
public:
  EntryUnlocker(PasswordKeeper& password, KeyRing& keys) : password_(password), keys_(keys) {}

  // RAR_SUCCESS; RAR_MISSING_PASSWORD (none given); RAR_BAD_PASSWORD (the
  // check value said so, as often as the caller may answer); RAR_NOT_SUPPORTED
  // for unknown records.
  // entryName: what the password prompt names (UTF-8).
  int Unlock(const EntryCipher& cipher, const char* entryName, EntryKeys& out);

  // Whether this module can decrypt data under the cipher.
  static bool Knows(CipherKind kind);

private:
  PasswordKeeper& password_;
  KeyRing& keys_;
};

}  // namespace unrar
