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
#include <random>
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

// The edge cases built from these encoders, shared by the decoder tests
// and the fuzz targets' seeds.
struct Stream {
  unsigned format = 4;
  std::vector<uint8_t> data;
  uint64_t windowSize = 4 << 20;
  uint64_t unpackedSize = 0;
  std::vector<uint8_t> expected;  // the output, when the stream is sound
  bool sizeUnknown = false;       // decoded to the stream's own end
};

// 53 code bytes that pass for the standard E8 program: its size and CRC32,
// and the first byte the XOR of the others, as every program's is. The CRC
// is steered by the last four bytes (after four steps a CRC's state depends
// on those bytes' table indices alone, which its top bytes give away).
inline std::vector<uint8_t> ForgedE8Program() {
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  uint8_t byTop[256];
  for (uint32_t i = 0; i < 256; ++i) byTop[table[i] >> 24] = static_cast<uint8_t>(i);
  std::vector<uint8_t> code(53);
  for (unsigned tries = 0; tries < 65536; ++tries) {
    for (size_t i = 0; i < 49; ++i) code[i] = static_cast<uint8_t>(i * 37 + 11);
    code[0] = static_cast<uint8_t>(tries);
    code[1] = static_cast<uint8_t>(tries >> 8);
    uint32_t state = 0xFFFFFFFFu;
    for (size_t i = 0; i < 49; ++i) state = table[(state ^ code[i]) & 0xFF] ^ (state >> 8);
    uint8_t index[4];
    uint32_t back = ~0xAD576887u;
    for (int i = 3; i >= 0; --i) {
      index[i] = byTop[back >> 24];
      back = (back ^ table[index[i]]) << 8;
    }
    for (int i = 0; i < 4; ++i) {
      code[49 + i] = static_cast<uint8_t>((state ^ index[i]) & 0xFF);
      state = table[index[i]] ^ (state >> 8);
    }
    uint8_t check = 0;
    for (size_t i = 1; i < code.size(); ++i) check ^= code[i];
    if (check == code[0]) break;
  }
  return code;
}

// Noise, then random matches over it until the output passes `size`.
template <typename Encoder>
inline void Fill(Encoder& s, size_t size, uint32_t reach, unsigned seed) {
  std::mt19937 random(seed);
  for (int i = 0; i < 4096; ++i) s.Literal(static_cast<uint8_t>(random()));
  while (s.expected.bytes.size() < size) {
    const uint32_t made = static_cast<uint32_t>(std::min<size_t>(s.expected.bytes.size(), reach));
    s.Match(5 + random() % 200, 1 + random() % made);  // 5 and up: room for any distance bonus
  }
}

inline Stream ZeroCodeRepeatAtTheEnd() {
  std::vector<uint8_t> main(299, 0);
  main[258] = 1;  // "the last match again" gets the all-zero code
  main['a'] = 2;
  main[256] = 2;
  Rar29Stream s(main);
  s.Literal('a');
  return {4, s.Cut(), 4 << 20, 10, {}};
}

inline Stream Rar29FullDistanceAfterAShortMatch() {
  Rar29Stream s;
  Fill(s, (4 << 20) + 5000, 4 << 20, 1);
  s.Match(9, 4000);
  s.Match(20, 4 << 20);
  s.Match(9, 30);
  s.Match(100, 4 << 20);
  const size_t size = s.expected.bytes.size();
  return {4, s.Finish(), 4 << 20, size, s.expected.bytes};
}

inline Stream Rar29ManySmallFilters() {
  const std::vector<uint8_t> program = ForgedE8Program();
  Rar29Stream s;
  for (int i = 0; i < 20000; ++i) {
    BitWriter body;
    if (i == 0) PutFilterNumber(body, 0);  // a new program list, program 0
    PutFilterNumber(body, 0);               // starts here
    PutFilterNumber(body, 5);               // 5 bytes
    if (i == 0) {
      PutFilterNumber(body, static_cast<uint32_t>(program.size()));
      for (uint8_t b : program) body.Put(b, 8);
    }
    s.Filter(i == 0 ? 0xA0 : 0x20, body.Bytes());
    for (int k = 0; k < 5; ++k) s.Literal(static_cast<uint8_t>('a' + (i + k) % 20));  // no 0xE8: left as they are
  }
  const size_t size = s.expected.bytes.size();
  return {4, s.Finish(), 4 << 20, size, s.expected.bytes};
}

inline Stream Rar5ManySmallFilters() {
  Rar5Stream s;
  for (int i = 0; i < 20000; ++i) {
    s.Filter(0, 5, 1);
    for (int k = 0; k < 5; ++k) s.Literal(static_cast<uint8_t>('a' + (i + k) % 20));
  }
  s.Block(true);
  return {5, s.bytes, 1 << 20, s.expected.bytes.size(), s.expected.bytes};
}

inline Stream Rar5FullDistanceAfterAShortMatch() {
  constexpr uint32_t kWindow = 1 << 17;
  Rar5Stream s;
  Fill(s, kWindow + 5000, kWindow, 2);
  s.Match(9, 4000);
  s.Match(20, kWindow);
  s.Match(9, 30);
  s.Match(100, kWindow);
  s.Block(true);
  return {5, s.bytes, kWindow, s.expected.bytes.size(), s.expected.bytes};
}

// The same streams with the size left unknown: whole, they decode to their
// end mark; cut before it, they fail.
inline Stream Rar29UnknownSize() {
  Rar29Stream s;
  Fill(s, 100000, 1 << 20, 3);
  Stream out{4, s.Finish(), 4 << 20, 0, s.expected.bytes};
  out.sizeUnknown = true;
  return out;
}
inline Stream Rar29UnknownSizeCut() {
  Rar29Stream s;
  Fill(s, 100000, 1 << 20, 3);
  Stream out{4, s.Cut(), 4 << 20, 0, {}};
  out.sizeUnknown = true;
  return out;
}
inline Stream Rar5UnknownSize(bool last) {
  Rar5Stream s;
  Fill(s, 100000, 1 << 20, 4);
  s.Block(false);
  s.Match(300, 5000);
  s.Block(last);
  Stream out{5, s.bytes, 1 << 20, 0, last ? s.expected.bytes : std::vector<uint8_t>{}};
  out.sizeUnknown = true;
  return out;
}

}  // namespace tamblo::test
