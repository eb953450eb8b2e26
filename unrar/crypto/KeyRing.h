// The keys one archive's password gives, derived once per salt.
//
// Deriving is deliberately slow (2^15 and more PBKDF2 rounds, 2^18 SHA-1
// rounds), and archivers reuse one salt for all headers and often for many
// entries, so the last few results are kept, all wiped with the ring. The
// ring does not own the password; it is told when it changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KeyDerivation.h"
#include "SecretBytes.h"

namespace unrar {

class KeyRing {
public:
  // Forgets every key; null means no password.
  void SetPassword(const SecretBytes* password);
  bool HasPassword() const { return password_ != nullptr; }

  // Null without a password.
  const Rar5Keys* Rar5(const uint8_t salt[16], unsigned log2Rounds);
  const Rar3Keys* Rar3(const uint8_t* salt, std::size_t saltSize);

private:
  static constexpr std::size_t kKept = 4;

  struct Rar5Slot {
    std::array<uint8_t, 16> salt{};
    unsigned log2Rounds = 0;
    Rar5Keys keys;
  };
  struct Rar3Slot {
    std::array<uint8_t, 16> salt{};
    std::size_t saltSize = 0;
    Rar3Keys keys;
  };

  const SecretBytes* password_ = nullptr;
  std::vector<std::unique_ptr<Rar5Slot>> rar5_;  // most recent last
  std::vector<std::unique_ptr<Rar3Slot>> rar3_;
};

}  // namespace unrar
