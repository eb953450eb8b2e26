// Test-only encoders for hand-made compressed streams: RAR 2.9 LZ and RAR 5.0
// blocks whose every symbol the test chooses (literals, matches of a given
// length and distance, repeats, filter announcements), with the bytes a
// sound decoder must produce tracked beside them by a byte loop. The codes
// are flat (every symbol of a table about equally long) unless a test gives
// its own main-table lengths.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "decode/rar29/Rar29Tables.h"

namespace tamblo::test {

class BitWriter {
public:
  void Put(uint32_t value, unsigned count) {
    for (unsigned i = count; i-- > 0;) {
      acc_ = static_cast<uint8_t>(acc_ << 1 | ((value >> i) & 1));
      if (++bits_ % 8 == 0) {
        bytes_.push_back(acc_);
        acc_ = 0;
      }
    }
  }
  // Whole bytes, the last one padded with zero bits.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = bytes_;
    if (bits_ % 8) out.push_back(static_cast<uint8_t>(acc_ << (8 - bits_ % 8)));
    return out;
  }
  uint64_t BitCount() const { return bits_; }

private:
  std::vector<uint8_t> bytes_;
  uint8_t acc_ = 0;
  uint64_t bits_ = 0;
};

// A canonical prefix code from its lengths, as both formats assign it.
class PrefixCode {
public:
  explicit PrefixCode(std::vector<uint8_t> lengths) : lengths_(std::move(lengths)), codes_(lengths_.size()) {
    std::vector<unsigned> order(lengths_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return lengths_[a] < lengths_[b]; });
    uint32_t code = 0;
    unsigned length = 0;
    for (unsigned symbol : order) {
      if (lengths_[symbol] == 0) continue;
      if (length != 0) ++code;
      code <<= lengths_[symbol] - length;
      length = lengths_[symbol];
      codes_[symbol] = code;
    }
  }
  void Write(BitWriter& out, unsigned symbol) const { out.Put(codes_[symbol], lengths_[symbol]); }
  const std::vector<uint8_t>& Lengths() const { return lengths_; }

  // `count` symbols, the first `shorter` of them one bit shorter than the rest.
  static std::vector<uint8_t> Flat(unsigned count, unsigned shorter, uint8_t length) {
    std::vector<uint8_t> lengths(count, length);
    std::fill_n(lengths.begin(), shorter, static_cast<uint8_t>(length - 1));
    return lengths;
  }

private:
  std::vector<uint8_t> lengths_;
  std::vector<uint32_t> codes_;
};

// What the stream makes the decoder write, kept by a byte loop.
class ExpectedOutput {
public:
  void Literal(uint8_t byte) { bytes.push_back(byte); }
  void Match(uint32_t length, uint32_t distance) {
    for (uint32_t i = 0; i < length; ++i) bytes.push_back(bytes[bytes.size() - distance]);
  }
  std::vector<uint8_t> bytes;
};

// One RAR 2.9 LZ table block and its symbols.
class Rar29Stream {
public:
  // `main` replaces the flat main code (299 lengths).
  explicit Rar29Stream(std::vector<uint8_t> main = PrefixCode::Flat(299, 213, 9))
      : main_(std::move(main)), distance_(PrefixCode::Flat(60, 4, 6)), low_(PrefixCode::Flat(17, 15, 5)),
        length_(PrefixCode::Flat(28, 4, 5)) {
    out_.Put(0, 1);  // LZ
    out_.Put(0, 1);  // fresh lengths
    for (int i = 0; i < 20; ++i) out_.Put(5, 4);  // a pre-code of 20 five-bit codes: symbol i is code i
    for (const PrefixCode* code : {&main_, &distance_, &low_, &length_}) {
      for (uint8_t length : code->Lengths()) out_.Put(length, 5);
    }
  }

  void Literal(uint8_t byte) {
    main_.Write(out_, byte);
    expected.Literal(byte);
  }
  // A match through symbols 271..298 (length at least 3 plus the bonus of
  // long distances); a length of 2 through the short-match symbols.
  void Match(uint32_t length, uint32_t distance) {
    expected.Match(length, distance);
    if (length == 2) {
      unsigned j = 7;
      while (unrar::rar29::kShortBase[j] > distance - 1) --j;
      main_.Write(out_, 263 + j);
      out_.Put(distance - 1 - unrar::rar29::kShortBase[j], unrar::rar29::kShortBits[j]);
      return;
    }
    const uint32_t coded = length - (distance >= 0x2000) - (distance >= 0x40000) - 3;
    unsigned s = 27;
    while (unrar::rar29::kLengthBase[s] > coded) --s;
    main_.Write(out_, 271 + s);
    out_.Put(coded - unrar::rar29::kLengthBase[s], unrar::rar29::kLengthBits[s]);
    unsigned d = 59;
    while (unrar::rar29::kDistance.base[d] > distance - 1) --d;
    distance_.Write(out_, d);
    const uint32_t extra = distance - 1 - unrar::rar29::kDistance.base[d];
    const unsigned bits = unrar::rar29::kDistance.bits[d];
    if (d >= 10) {
      if (bits > 4) out_.Put(extra >> 4, bits - 4);
      low_.Write(out_, extra & 15);
    } else {
      out_.Put(extra, bits);
    }
  }
  // Symbol 258, "the last match again"; the test keeps `expected` right.
  void RepeatLast() { main_.Write(out_, 258); }
  // Symbol 257 and the announcement's bytes.
  void Filter(uint8_t flags, const std::vector<uint8_t>& body) {
    main_.Write(out_, 257);
    const size_t size = body.size();
    if (size <= 6) {
      out_.Put(flags | static_cast<uint8_t>(size - 1), 8);
    } else if (size < 7 + 256) {
      out_.Put(flags | 6, 8);
      out_.Put(static_cast<uint32_t>(size - 7), 8);
    } else {
      out_.Put(flags | 7, 8);
      out_.Put(static_cast<uint32_t>(size), 16);
    }
    for (uint8_t b : body) out_.Put(b, 8);
  }
  // The end-of-entry symbol (256, then "no new tables", "no tables next").
  std::vector<uint8_t> Finish() {
    main_.Write(out_, 256);
    out_.Put(0, 2);
    return out_.Bytes();
  }
  // The bytes so far, without an end.
  std::vector<uint8_t> Cut() const { return out_.Bytes(); }

  ExpectedOutput expected;

private:
  BitWriter out_;
  PrefixCode main_, distance_, low_, length_;
};

// The variable-length numbers of RAR 2.9 filter announcements, always in
// their 32-bit form.
inline void PutFilterNumber(BitWriter& out, uint32_t value) {
  out.Put(3, 2);
  out.Put(value, 32);
}

// RAR 5.0 blocks with flat codes; each Block() call closes one.
class Rar5Stream {
public:
  Rar5Stream()
      : main_(PrefixCode::Flat(306, 206, 9)), distance_(PrefixCode::Flat(64, 0, 6)), low_(PrefixCode::Flat(16, 0, 4)),
        length_(PrefixCode::Flat(44, 20, 6)) {}

  void Literal(uint8_t byte) {
    Open();
    main_.Write(out_, byte);
    expected.Literal(byte);
  }
  void Match(uint32_t length, uint32_t distance) {
    Open();
    expected.Match(length, distance);
    const uint32_t coded = length - (distance > 0x100) - (distance > 0x2000) - (distance > 0x40000);
    unsigned s = 43;
    while (LengthBase(s) > coded) --s;
    main_.Write(out_, 262 + s);
    out_.Put(coded - LengthBase(s), LengthBits(s));
    unsigned d = 63;
    while (DistanceBase(d) > distance) --d;
    distance_.Write(out_, d);
    const uint32_t extra = distance - DistanceBase(d);
    const unsigned bits = DistanceBits(d);
    if (bits >= 4) {
      out_.Put(extra >> 4, bits - 4);
      low_.Write(out_, extra & 15);
    } else {
      out_.Put(extra, bits);
    }
  }
  // Symbol 256: a filter of `type` (1 = E8) over [start, start + length)
  // counted from the current position.
  void Filter(uint32_t start, uint32_t length, unsigned type) {
    Open();
    main_.Write(out_, 256);
    for (uint32_t v : {start, length}) {
      out_.Put(3, 2);  // four bytes, low first
      for (int i = 0; i < 4; ++i) out_.Put((v >> (8 * i)) & 0xFF, 8);
    }
    out_.Put(type, 3);
  }
  // Ends the current block (the last one when `last`) and appends it.
  void Block(bool last) {
    Open();
    const std::vector<uint8_t> payload = out_.Bytes();
    const unsigned usedInLast = static_cast<unsigned>((out_.BitCount() + 7) % 8) + 1;
    const uint32_t size = static_cast<uint32_t>(payload.size());
    uint8_t flags = static_cast<uint8_t>((usedInLast - 1) | (2 << 3) | (last ? 0x40 : 0) | (tables_ ? 0x80 : 0));
    const uint8_t sizeBytes[3] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16)};
    bytes.push_back(flags);
    bytes.push_back(static_cast<uint8_t>(0x5A ^ flags ^ sizeBytes[0] ^ sizeBytes[1] ^ sizeBytes[2]));
    bytes.insert(bytes.end(), sizeBytes, sizeBytes + 3);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    out_ = BitWriter();
    open_ = false;
    tables_ = false;
  }

  std::vector<uint8_t> bytes;
  ExpectedOutput expected;

private:
  static uint32_t LengthBits(unsigned s) { return s < 8 ? 0 : s / 4 - 1; }
  static uint32_t LengthBase(unsigned s) { return s < 8 ? 2 + s : 2 + ((4 | (s & 3)) << LengthBits(s)); }
  static uint32_t DistanceBits(unsigned s) { return s < 4 ? 0 : s / 2 - 1; }
  static uint32_t DistanceBase(unsigned s) { return s < 4 ? 1 + s : 1 + ((2 | (s & 1)) << DistanceBits(s)); }

  // The first block carries the tables; later ones reuse them.
  void Open() {
    if (open_) return;
    open_ = true;
    if (sentTables_) return;
    sentTables_ = tables_ = true;
    for (int i = 0; i < 20; ++i) out_.Put(5, 4);
    for (const PrefixCode* code : {&main_, &distance_, &low_, &length_}) {
      for (uint8_t length : code->Lengths()) out_.Put(length, 5);
    }
  }

  BitWriter out_;
  bool open_ = false;
  bool tables_ = false;
  bool sentTables_ = false;
  PrefixCode main_, distance_, low_, length_;
};

}  // namespace tamblo::test
