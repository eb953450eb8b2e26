/*
 * Looks up derived keys by salt and, on a miss, derives and stores them in a small list per
 * scheme. Returned pointers belong to the ring and last until their slot is evicted or SetPassword
 * is called.
 */
#include "KeyRing.h"

#include <algorithm>
#include <cstring>

namespace unrar {

void KeyRing::SetPassword(const SecretBytes* password) {
  password_ = password;
  rar5_.clear();  // the slots wipe their keys as they go
  rar3_.clear();
}

const Rar5Keys* KeyRing::Rar5(const uint8_t salt[16], unsigned log2Rounds) {
  if (password_ == nullptr) return nullptr;
  for (auto& slot : rar5_) {
    if (slot->log2Rounds == log2Rounds && std::memcmp(slot->salt.data(), salt, 16) == 0) return &slot->keys;
  }
  // Evicts the oldest derivation, not the least used: a hit does not move its slot.
  if (rar5_.size() == kKept) rar5_.erase(rar5_.begin());
  auto slot = std::make_unique<Rar5Slot>();
  std::memcpy(slot->salt.data(), salt, 16);
  slot->log2Rounds = log2Rounds;
  DeriveRar5Keys(*password_, salt, log2Rounds, slot->keys);
  rar5_.push_back(std::move(slot));
  return &rar5_.back()->keys;
}

const Rar3Keys* KeyRing::Rar3(const uint8_t* salt, std::size_t saltSize) {
  if (password_ == nullptr) return nullptr;
  // Capped to the slot's salt array; the derivation below uses the same capped size.
  saltSize = std::min<std::size_t>(saltSize, 16);
  for (auto& slot : rar3_) {
    // Sizes are compared first, so a shorter salt cannot match as a prefix of a longer one.
    if (slot->saltSize == saltSize && std::memcmp(slot->salt.data(), salt, saltSize) == 0) return &slot->keys;
  }
  if (rar3_.size() == kKept) rar3_.erase(rar3_.begin());
  auto slot = std::make_unique<Rar3Slot>();
  if (saltSize > 0) std::memcpy(slot->salt.data(), salt, saltSize);
  slot->saltSize = saltSize;
  DeriveRar3Keys(*password_, salt, saltSize, slot->keys);
  rar3_.push_back(std::move(slot));
  return &rar3_.back()->keys;
}

}  // namespace unrar
