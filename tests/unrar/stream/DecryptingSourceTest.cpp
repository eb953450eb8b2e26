/*
 * Encrypts known bytes with AES-CBC and checks what DecryptingSource gives back. Plain makes the
 * bytes, Sealed encrypts them, ChunkedSource serves the result in uneven pieces, and Drain
 * collects the decrypted output for comparison. Sealed and Cipher must start from the same key and
 * IV. Each source under test gets a new cipher of its own, since CBC state moves on with every
 * block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "RarLibrary.h"
#include "crypto/AesCbc.h"
#include "stream/DecryptingSource.h"

namespace {

using unrar::AesCbc;

// Hands out its bytes in chunks of the sizes given, in turn; then fails if asked to.
class ChunkedSource final : public unrar::PackedSource {
public:
  ChunkedSource(std::vector<uint8_t> data, std::vector<size_t> chunks, int failAtEnd = 0)
      : data_(std::move(data)), chunks_(std::move(chunks)), failAtEnd_(failAtEnd) {}
  int Read(uint8_t* destination, std::size_t capacity, std::size_t& got) override {
    got = 0;
    if (at_ == data_.size()) return failAtEnd_;
    // The turn advances even when capacity or the remaining data cuts the chunk short. With chunks
    // {7, 9973, 16, 1} and a capacity of 100, the reads give 7, 100, 16, 1, then 7 again.
    size_t n = std::min({capacity, chunks_[turn_++ % chunks_.size()], data_.size() - at_});
    std::copy_n(data_.begin() + static_cast<long>(at_), n, destination);
    at_ += n;
    got = n;
    return 0;
  }

private:
  std::vector<uint8_t> data_;
  std::vector<size_t> chunks_;
  int failAtEnd_;
  size_t at_ = 0, turn_ = 0;
};

const uint8_t kKey[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
const uint8_t kIv[16] = {1, 1, 2, 3, 5, 8, 13, 21};

std::vector<uint8_t> Plain(size_t size) {
  std::vector<uint8_t> out(size);
  // i * 31 alone repeats every 256 bytes; i >> 9 shifts the pattern every 512, so misplaced data
  // shows: byte 0 is 0, byte 512 is 1.
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
  return out;
}

// Encrypts without padding, so the size has to be a multiple of 16.
std::vector<uint8_t> Sealed(const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> out = plain;
  AesCbc aes;
  aes.Start(kKey, 32, kIv);
  aes.Encrypt(out.data(), out.size());
  return out;
}

std::unique_ptr<AesCbc> Cipher() {
  auto aes = std::make_unique<AesCbc>();
  aes->Start(kKey, 32, kIv);
  return aes;
}

// Reads to the end or the first failure; `result` is what the last read returned.
std::vector<uint8_t> Drain(unrar::PackedSource& source, size_t readSize, int& result) {
  std::vector<uint8_t> out, buffer(readSize);
  size_t got = 0;
  // Success with zero bytes is the end; bytes from a failed read are not kept.
  while ((result = source.Read(buffer.data(), buffer.size(), got)) == RAR_SUCCESS && got > 0) {
    out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(got));
  }
  return out;
}

// Raw parts of any length (volume parts are not block-aligned), reads small
// and large (the direct path): always the one CBC chain.
TEST(DecryptingSource, OneChainWhateverTheChunkAndReadSizes) {
  const std::vector<uint8_t> plain = Plain(1 << 20);
  for (const std::vector<size_t>& chunks : {std::vector<size_t>{1 << 20}, std::vector<size_t>{7, 9973, 16, 1},
                                            std::vector<size_t>{65536 + 5, 3}}) {
    for (size_t readSize : {size_t{1}, size_t{100}, size_t{65536}, size_t{300000}}) {
      unrar::DecryptingSource source(std::make_unique<ChunkedSource>(Sealed(plain), chunks), Cipher());
      int last = -1;
      EXPECT_EQ(Drain(source, readSize, last), plain) << chunks[0] << " " << readSize;
      EXPECT_EQ(last, RAR_SUCCESS);
    }
  }
}

TEST(DecryptingSource, StopsAtTheLimitAndDropsAShortFinalBlock) {
  const std::vector<uint8_t> plain = Plain(4096);
  // 4000 bytes are 250 whole blocks, while chunks of 1000 end in mid-block.
  unrar::DecryptingSource limited(std::make_unique<ChunkedSource>(Sealed(plain), std::vector<size_t>{1000}), Cipher(), 4000);
  int last = -1;
  EXPECT_EQ(Drain(limited, 70000, last), std::vector<uint8_t>(plain.begin(), plain.begin() + 4000));

  std::vector<uint8_t> cut = Sealed(plain);
  // 4091 bytes are 255 blocks and 11 bytes over: 4080 come out, and the end still counts as
  // success.
  cut.resize(cut.size() - 5);  // damaged: not whole blocks
  unrar::DecryptingSource shortened(std::make_unique<ChunkedSource>(cut, std::vector<size_t>{333}), Cipher());
  EXPECT_EQ(Drain(shortened, 512, last), std::vector<uint8_t>(plain.begin(), plain.end() - 16));
  EXPECT_EQ(last, RAR_SUCCESS);
}

TEST(DecryptingSource, PassesOnTheRawSourcesError) {
  // The 64 bytes arrive as 40 and 24; the next raw read returns the error.
  unrar::DecryptingSource source(
      std::make_unique<ChunkedSource>(Sealed(Plain(64)), std::vector<size_t>{40}, RAR_MISSING_VOLUME), Cipher());
  int last = RAR_SUCCESS;
  Drain(source, 128, last);
  EXPECT_EQ(last, RAR_MISSING_VOLUME);
}

}  // namespace
