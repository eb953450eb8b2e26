// The input of the decode-only fuzz targets, and the checks they make.
//
// An input is a 6-byte prefix and the packed data of one entry:
//   byte 0     how the source cuts its reads (a seed for uneven sizes)
//   bytes 1-3  the entry's unpacked size, little-endian (at most 16 MiB)
//   byte 4     the dictionary, 64 KiB << (byte & 7), for the formats that
//              declare one
//   byte 5     bit 0: the size is unknown (decode to the stream's end; the
//              sink then fills up at 64 MiB, as a disk would)
// The PPMd target makes the stream open with a PPMd block of a new model
// of at most 4 MiB, the RAR 2.9 target with an LZ block; the rest of the
// bytes are the fuzzer's.
//
// Invariants: the decoder returns one of its documented results; never
// more output than the size; exactly the size on success (when it is
// known); every data error names its check (FailureReason), and a success
// names none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "RarLibrary.h"
#include "decode/Decoder.h"

namespace fuzz {

enum class Family { Rar15, Rar20, Rar29, Ppmd, Rar50 };

inline constexpr std::size_t kPrefix = 6;

struct DecodeInput {
  uint8_t cut = 0;
  uint32_t unpackedSize = 0;
  uint8_t dictionary = 0;
  bool sizeUnknown = false;
};

inline std::vector<uint8_t> MakeDecodeInput(const DecodeInput& in, const uint8_t* packed, std::size_t size) {
  std::vector<uint8_t> out = {in.cut, uint8_t(in.unpackedSize), uint8_t(in.unpackedSize >> 8),
                              uint8_t(in.unpackedSize >> 16), in.dictionary, uint8_t(in.sizeUnknown ? 1 : 0)};
  out.insert(out.end(), packed, packed + size);
  return out;
}

// Hands the packed bytes out in reads of uneven, input-chosen sizes.
class CutSource final : public unrar::PackedSource {
public:
  CutSource(const uint8_t* data, std::size_t size, uint8_t cut) : data_(data), size_(size), cut_(cut) {}
  int Read(uint8_t* destination, std::size_t capacity, std::size_t& got) override {
    std::size_t n = std::min(capacity, size_ - at_);
    n = std::min<std::size_t>(n, 1 + (at_ * 131 + cut_ * 7919u) % (cut_ < 128 ? 61 : 65536));
    std::memcpy(destination, data_ + at_, n);
    at_ += n;
    got = n;
    return RAR_SUCCESS;
  }

private:
  const uint8_t* data_;
  std::size_t size_;
  uint8_t cut_;
  std::size_t at_ = 0;
};

class CountingSink final : public unrar::UnpackSink {
public:
  static constexpr uint64_t kFull = uint64_t{64} << 20;
  int Put(const uint8_t*, std::size_t size) override {
    count += size;
    return count > kFull ? RAR_WRITE_ERROR : RAR_SUCCESS;
  }
  uint64_t count = 0;
};

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline void DecodeOne(Family family, const uint8_t* data, std::size_t size) {
  if (size < kPrefix + 1) return;
  const uint32_t unpacked = data[1] | uint32_t{data[2]} << 8 | uint32_t{data[3]} << 16;
  std::vector<uint8_t> packed(data + kPrefix, data + size);
  unrar::DecodeParams params;
  params.format = family == Family::Rar50 ? 5 : 4;
  params.unpackedSize = unpacked;
  params.windowSize = uint64_t{1} << (16 + (data[4] & 7));
  params.sizeUnknown = (data[5] & 1) != 0 && (family == Family::Rar29 || family == Family::Ppmd || family == Family::Rar50);
  std::unique_ptr<unrar::Decoder> decoder;
  switch (family) {
    case Family::Rar15:
      decoder = unrar::MakeRar15Decoder();
      params.unpVersion = 15;
      break;
    case Family::Rar20:
      decoder = unrar::MakeRar20Decoder();
      params.unpVersion = data[4] & 8 ? 26 : 20;
      break;
    case Family::Rar29:
      decoder = unrar::MakeRar29Decoder();
      params.unpVersion = 29;
      packed[0] &= 0x7F;  // an LZ block first
      break;
    case Family::Ppmd:
      decoder = unrar::MakeRar29Decoder();
      params.unpVersion = 29;
      packed[0] |= 0xA0;  // a PPMd block with a new model...
      if (packed.size() > 1) packed[1] &= 3;  // ...of 1-4 MiB
      break;
    case Family::Rar50:
      decoder = unrar::MakeRar50Decoder();
      params.unpVersion = 0;
      break;
  }
  CutSource in(packed.data(), packed.size(), data[0]);
  CountingSink out;
  const int result = decoder->DecodeEntry(in, out, params);
  Check(result == RAR_SUCCESS || result == RAR_BAD_DATA || result == RAR_NOT_SUPPORTED || result == RAR_NO_MEMORY ||
        (params.sizeUnknown && result == RAR_WRITE_ERROR));
  Check(params.sizeUnknown || out.count <= unpacked);
  if (result == RAR_SUCCESS) {
    Check(params.sizeUnknown || out.count == unpacked);
    Check(decoder->FailureReason() == nullptr);
  }
  if (result == RAR_BAD_DATA) Check(decoder->FailureReason() != nullptr);
}

}  // namespace fuzz
