// The packed bytes of an encrypted entry, decrypted: wraps the source of the
// raw bytes and runs the entry's cipher over them in large pieces, so the
// cipher costs little per byte and the decoder never sees a key.
//
// One cipher state (for AES, one CBC chain) runs over the whole packed
// data, across volume parts. The data is a whole number of the cipher's
// blocks; a short final block (a damaged archive) is dropped, and the
// decoder or checksum then tells.
#pragma once

#include <memory>

#include "DataCipher.h"
#include "PackedSource.h"

namespace unrar {

class DecryptingSource final : public PackedSource {
public:
  // Hands out at most `limit` bytes: a stored entry's padding is no data.
  DecryptingSource(std::unique_ptr<PackedSource> raw, std::unique_ptr<DataCipher> cipher, uint64_t limit = UINT64_MAX);
  ~DecryptingSource() override;

  int Read(uint8_t* destination, std::size_t capacity, std::size_t& got) override;

private:
  static constexpr std::size_t kBuffer = 256 * 1024;
  static constexpr std::size_t kDirect = 64 * 1024;

  int Refill();
  int ReadDirect(uint8_t* destination, std::size_t capacity, std::size_t& got);

  std::unique_ptr<PackedSource> raw_;
  std::unique_ptr<DataCipher> cipher_;
  std::size_t block_;
  std::unique_ptr<uint8_t[]> buffer_;
  std::size_t start_ = 0;    // first plaintext byte not handed out
  std::size_t ready_ = 0;    // end of the plaintext
  std::size_t filled_ = 0;   // end of the bytes read (ciphertext past ready_)
  bool rawEnded_ = false;
  uint64_t left_;
};

}  // namespace unrar
