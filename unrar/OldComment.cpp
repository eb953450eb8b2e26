/*
 * Unpacks an old comment entirely in memory: a source over the packed bytes feeds a decoder, whose
 * output is appended to the caller's string and then checked.
 */
#include "OldComment.h"

#include "RarLibrary.h"
#include "decode/Decoder.h"
#include "verify/Crc32.h"

namespace unrar {

namespace {

class MemoryIn final : public PackedSource {
public:
  explicit MemoryIn(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  int Read(uint8_t* destination, std::size_t capacity, std::size_t& got) override {
    // Once the bytes run out, got is 0 and the result is still RAR_SUCCESS, so the end shows only
    // in the count.
    got = std::min(capacity, bytes_.size() - at_);
    std::copy(bytes_.begin() + static_cast<long>(at_), bytes_.begin() + static_cast<long>(at_ + got), destination);
    at_ += got;
    return RAR_SUCCESS;
  }

private:
  const std::vector<uint8_t>& bytes_;
  std::size_t at_ = 0;
};

class TextOut final : public UnpackSink {
public:
  explicit TextOut(std::string& text) : text_(text) {}
  int Put(const uint8_t* data, std::size_t size) override {
    text_.append(reinterpret_cast<const char*>(data), size);
    return RAR_SUCCESS;
  }

private:
  std::string& text_;
};

}  // namespace

int UnpackOldComment(const CommentLocation& comment, const std::vector<uint8_t>& packed, std::string& text) {
  text.clear();
  // Version 15 has its own decoder; every other version goes to the RAR 2.0 one.
  auto decoder = comment.unpVersion == 15 ? MakeRar15Decoder() : MakeRar20Decoder();
  DecodeParams params;
  params.format = 4;
  params.unpVersion = comment.unpVersion;
  params.unpackedSize = comment.unpackedSize;
  MemoryIn in(packed);
  TextOut out(text);
  if (const int result = decoder->DecodeEntry(in, out, params); result != RAR_SUCCESS) return result;
  const uint32_t crc = Crc32::Update(0, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // Only the low half of the CRC is compared: 0x12345678 must match a check of 0x5678.
  if (text.size() != comment.unpackedSize || (crc & 0xFFFF) != comment.check) return RAR_BAD_DATA;
  return RAR_SUCCESS;
}

}  // namespace unrar
