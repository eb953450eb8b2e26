/*
 * Turns an entry's bytes into a sequence of Huffman-coded blocks. Compress walks the input once,
 * choosing a literal, a new match or a repeated distance at each position, and hands that choice
 * to BlockCoder as a token. Once enough input is covered, Flush goes over the tokens twice: first
 * to count symbols and build the codes, then to write them through BitWriter behind a small
 * checked header. m_history and m_repeats live between calls, so the entries of a solid run must
 * be compressed in archive order with the same object.
 */
#include "Rar5Compressor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <queue>

namespace rarwriter {
namespace {

constexpr uint32_t kDictionary = uint32_t{1} << Rar5Compressor::kDictionaryLog;
// A block ends at the first token that reaches this much input, so a long match can carry it up to
// 4096 bytes past.
constexpr size_t kBlockInput = size_t{1} << 20;
constexpr unsigned kMainSymbols = 306, kDistanceSymbols = 64, kLowSymbols = 16, kLengthSymbols = 44;
constexpr unsigned kMaxCodeLength = 15;
constexpr unsigned kHashBits = 17;
// Bounds the candidates tried at a position, which keeps highly repetitive input from making the
// search slow.
constexpr unsigned kChainDepth = 12;
constexpr uint32_t kMaxLength = 4097;  // the longest encodable length

class BitWriter {
 public:
  // value < 2^bits, bits <= 32
  void Put(uint32_t value, unsigned bits) {
    // At most 7 bits are held between calls, so 32 more always fit; bits already sent just drift
    // up and are cut off by the cast to char.
    m_buffer = m_buffer << bits | value;
    m_held += bits;
    m_bits += bits;
    while (m_held >= 8) {
      m_held -= 8;
      m_bytes.push_back(static_cast<char>(m_buffer >> m_held));
    }
  }
  uint64_t Bits() const { return m_bits; }
  // Pads the last byte with zero bits, so call it only after the final Put. The padding is not
  // added to m_bits, which lets Flush work out how many bits of the last byte count.
  std::string& Bytes() {
    if (m_held > 0) {
      m_bytes.push_back(static_cast<char>(m_buffer << (8 - m_held)));
      m_buffer = 0;
      m_held = 0;
    }
    return m_bytes;
  }

 private:
  std::string m_bytes;
  uint64_t m_buffer = 0;  // the low m_held bits are not yet in m_bytes
  unsigned m_held = 0;
  uint64_t m_bits = 0;
};

// Code lengths of at most 15 bits from symbol counts: plain Huffman, with the
// counts flattened until the deepest leaf fits. A lone symbol gets a partner
// so that every code is complete.
std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& counts) {
  const size_t n = counts.size();
  std::vector<uint8_t> lengths(n, 0);
  std::vector<size_t> used;
  for (size_t s = 0; s < n; ++s) {
    if (counts[s] != 0) used.push_back(s);
  }
  if (used.empty()) return lengths;
  if (used.size() == 1) {
    lengths[used[0]] = 1;
    // The partner is symbol 1 if the lone symbol is 0, and symbol 0 otherwise; it has a code but
    // is not used by the data.
    lengths[used[0] == 0 ? 1 : 0] = 1;
    return lengths;
  }
  std::vector<uint64_t> weights(counts.begin(), counts.end());
  for (;;) {
    using Node = std::pair<uint64_t, int>;  // weight, index (leaves < n)
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
    // Leaves take indices below n and merged nodes count up from n; k leaves need k - 1 merges, so
    // 2n entries are enough. The root keeps -1, which ends the depth walk below.
    std::vector<int> parent(2 * n, -1);
    int next = static_cast<int>(n);
    for (size_t s : used) heap.push({weights[s], static_cast<int>(s)});
    while (heap.size() > 1) {
      const Node a = heap.top();
      heap.pop();
      const Node b = heap.top();
      heap.pop();
      parent[static_cast<size_t>(a.second)] = parent[static_cast<size_t>(b.second)] = next;
      heap.push({a.first + b.first, next++});
    }
    unsigned deepest = 0;
    for (size_t s : used) {
      unsigned depth = 0;
      for (int at = static_cast<int>(s); parent[static_cast<size_t>(at)] >= 0; at = parent[static_cast<size_t>(at)]) ++depth;
      lengths[s] = static_cast<uint8_t>(std::min(depth, 255u));
      deepest = std::max(deepest, depth);
    }
    if (deepest <= kMaxCodeLength) return lengths;
    // Halving narrows the spread between weights, and the | 1 keeps a used symbol from reaching
    // zero: 1000 and 1 become 501 and 1. Repeated rounds end with equal weights and a balanced
    // tree, so the loop terminates.
    for (size_t s : used) weights[s] = (weights[s] >> 1) | 1;
  }
}

// Canonical codes in (length, symbol) order, as the reader assigns them.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  std::vector<uint32_t> codes(lengths.size(), 0);
  // Lengths {1, 2, 2} give 0, then after the shift 10 and 11 in binary. Symbols of length 0 keep
  // code 0 and must not be written.
  uint32_t code = 0;
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
    for (size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] == length) codes[s] = code++;
    }
    code <<= 1;
  }
  return codes;
}

struct Code {
  std::vector<uint8_t> lengths;
  std::vector<uint32_t> codes;
  explicit Code(const std::vector<uint32_t>& counts) : lengths(CodeLengths(counts)), codes(CanonicalCodes(lengths)) {}
  void Put(BitWriter& out, unsigned symbol) const { out.Put(codes[symbol], lengths[symbol]); }
};

struct Slot {
  uint32_t base;
  unsigned bits;
};

// Slots 0 to 7 stand for lengths 2 to 9 exactly. From 8 on, four slots share each width: slot 22
// has base 2 + (6 << 4) = 98 and 4 extra bits, so length 100 is slot 22 with extra 2.
Slot LengthSlot(unsigned s) { return s < 8 ? Slot{2 + s, 0} : Slot{2 + ((4u | (s & 3)) << (s / 4 - 1)), s / 4 - 1}; }

unsigned LengthSlotOf(uint32_t length) {
  if (length < 10) return length - 2;
  unsigned s = 8;
  while (s + 1 < kLengthSymbols && LengthSlot(s + 1).base <= length) ++s;
  return s;
}

unsigned DistanceSlotOf(uint64_t distance) {
  if (distance <= 4) return static_cast<unsigned>(distance - 1);
  // The slot comes from the top two bits of distance - 1. For distance 100, v is 99, top is 6 and
  // the next bit is 1, giving slot 13; its base is 97, which leaves 3 for the extra bits.
  const uint64_t v = distance - 1;
  const unsigned top = 63 - static_cast<unsigned>(__builtin_clzll(v));  // e + 1
  const unsigned e = top - 1;
  return 2 * top + static_cast<unsigned>((v >> e) & 1);
}

// New matches at longer distances are coded this much shorter than they are, and the reader adds
// it back. Repeated distances do not use it.
unsigned Bonus(uint64_t distance) { return (distance > 0x100) + (distance > 0x2000) + (distance > 0x40000); }

// One coded step: a literal, a new match or a repeated distance.
struct Token {
  // Values below 256 are literal bytes, 258 to 261 name a repeated distance, and 262 upward is a
  // new match plus its length slot. Flush branches on these bounds.
  uint16_t main;          // main-code symbol
  uint8_t lengthSlot;     // new match: in main; repeat: its own length-code symbol
  uint8_t distanceSlot;
  uint16_t lengthExtra;
  uint32_t distanceExtra;
};

class BlockCoder {
 public:
  void Literal(uint8_t byte) { m_tokens.push_back({byte, 0, 0, 0, 0}); }
  void Match(uint32_t length, uint64_t distance) {
    // Needs length >= 2 + Bonus(distance), or the slot lookup would wrap below zero; the search in
    // Compress accepts no shorter candidate.
    const uint32_t coded = length - Bonus(distance);
    const unsigned ls = LengthSlotOf(coded);
    const unsigned ds = DistanceSlotOf(distance);
    const uint64_t dsBase = ds < 4 ? ds + 1 : 1 + ((2u | (ds & 1)) << (ds / 2 - 1));
    m_tokens.push_back({static_cast<uint16_t>(262 + ls), static_cast<uint8_t>(ls), static_cast<uint8_t>(ds),
                        static_cast<uint16_t>(coded - LengthSlot(ls).base), static_cast<uint32_t>(distance - dsBase)});
  }
  void Repeat(unsigned k, uint32_t length) {
    const unsigned ls = LengthSlotOf(length);
    m_tokens.push_back({static_cast<uint16_t>(258 + k), static_cast<uint8_t>(ls), 0,
                        static_cast<uint16_t>(length - LengthSlot(ls).base), 0});
  }

  // Appends the block (header, tables, symbols) to `out`.
  void Flush(std::string& out, bool last) {
    // The counts must follow exactly the same branches as the writing loop below. A symbol written
    // but not counted would have length 0 and vanish from the stream.
    std::vector<uint32_t> main(kMainSymbols), distance(kDistanceSymbols), low(kLowSymbols), length(kLengthSymbols);
    for (const Token& t : m_tokens) {
      ++main[t.main];
      if (t.main >= 262) {
        ++distance[t.distanceSlot];
        // A slot / 2 of 5 or more means at least 4 extra bits, the same test as e >= 4 below.
        if (t.distanceSlot / 2 >= 5) ++low[t.distanceExtra & 15];
      } else if (t.main >= 258) {
        ++length[t.lengthSlot];
      }
    }
    const Code mainCode(main), distanceCode(distance), lowCode(low), lengthCode(length);
    BitWriter bits;
    PutTables(bits, {&mainCode, &distanceCode, &lowCode, &lengthCode});
    for (const Token& t : m_tokens) {
      mainCode.Put(bits, t.main);
      if (t.main >= 262) {
        bits.Put(t.lengthExtra, LengthSlot(t.lengthSlot).bits);
        distanceCode.Put(bits, t.distanceSlot);
        const unsigned e = t.distanceSlot < 4 ? 0 : t.distanceSlot / 2 - 1;
        // With four or more extra bits, the lowest four go through their own Huffman code and the
        // rest are written raw before them.
        if (e >= 4) {
          bits.Put(t.distanceExtra >> 4, e - 4);
          lowCode.Put(bits, t.distanceExtra & 15);
        } else {
          bits.Put(t.distanceExtra, e);
        }
      } else if (t.main >= 258) {
        lengthCode.Put(bits, t.lengthSlot);
        bits.Put(t.lengthExtra, LengthSlot(t.lengthSlot).bits);
      }
    }
    m_tokens.clear();

    const std::string& payload = bits.Bytes();
    const uint32_t size = static_cast<uint32_t>(payload.size());
    // Three bytes suffice: a block covers little more than 1 MiB of input, and no literal takes
    // more than 15 bits.
    const unsigned sizeBytes = size < 0x100 ? 1 : size < 0x10000 ? 2 : 3;
    // For 20 bits in 3 bytes this is 20 - 16 = 4, stored as 3. A full last byte gives 8, stored as
    // 7.
    const unsigned usedInLast = static_cast<unsigned>(bits.Bits() - 8 * (uint64_t{size} - 1));
    const uint8_t flags = static_cast<uint8_t>((usedInLast - 1) | (sizeBytes - 1) << 3 | (last ? 0x40 : 0) | 0x80);
    uint8_t check = 0x5A ^ flags;
    std::string header(1, static_cast<char>(flags));
    // Holds the place of the check byte, which is known only after the size bytes have been XORed
    // in.
    header += '\0';
    for (unsigned i = 0; i < sizeBytes; ++i) {
      const uint8_t b = static_cast<uint8_t>(size >> (8 * i));
      check ^= b;
      header += static_cast<char>(b);
    }
    header[1] = static_cast<char>(check);
    out += header;
    out += payload;
  }

 private:
  static void PutTables(BitWriter& bits, std::initializer_list<const Code*> codes) {
    std::vector<uint8_t> all;
    // The four tables are joined into one list, so a run may cross from one table into the next.
    // Their order here is the order the reader splits them in.
    for (const Code* c : codes) all.insert(all.end(), c->lengths.begin(), c->lengths.end());
    // Runs: zeros as 18/19, repeats of the previous length as 16/17.
    struct Step {
      uint8_t symbol;
      uint8_t extraBits;
      uint8_t extra;
    };
    std::vector<Step> steps;
    for (size_t i = 0; i < all.size();) {
      size_t run = 1;
      while (i + run < all.size() && all[i + run] == all[i] && run < 138) ++run;
      if (all[i] == 0 && run >= 3) {
        // Runs are capped at 138 because 7 extra bits reach 11 + 127. Ten zeros become symbol 18
        // with extra 7, eleven become symbol 19 with extra 0.
        steps.push_back(run >= 11 ? Step{19, 7, static_cast<uint8_t>(run - 11)} : Step{18, 3, static_cast<uint8_t>(run - 3)});
        i += run;
        continue;
      }
      steps.push_back({all[i], 0, 0});
      if (all[i] != 0 && run >= 4) {
        // The first length of the run is already written, so only the rest is repeated: seven
        // lengths of 5 give a 5, then symbol 16 with extra 3.
        const size_t repeat = run - 1;
        steps.push_back(repeat >= 11 ? Step{17, 7, static_cast<uint8_t>(repeat - 11)} : Step{16, 3, static_cast<uint8_t>(repeat - 3)});
        i += run;
      } else {
        i += 1;
      }
    }
    std::vector<uint32_t> counts(20);
    for (const Step& s : steps) ++counts[s.symbol];
    const Code pre(counts);
    for (unsigned s = 0; s < 20; ++s) {
      bits.Put(pre.lengths[s], 4);
      if (pre.lengths[s] == 15) bits.Put(0, 4);  // 15 itself, not a run of zeros
    }
    for (const Step& s : steps) {
      pre.Put(bits, s.symbol);
      bits.Put(s.extra, s.extraBits);
    }
  }

  std::vector<Token> m_tokens;
};

uint32_t Hash4(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  // Keeps the top 17 bits of the product as the bucket. Different bytes may share a bucket, so
  // matchLength still compares the data.
  return (v * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

uint64_t Rar5Compressor::CompressionInfo() {
  // With a dictionary log of 22 this is (3 << 7) | (5 << 10) = 5504.
  return (uint64_t{3} << 7) | (uint64_t{kDictionaryLog - 17} << 10);
}

std::string Rar5Compressor::Compress(std::string_view data, bool solid) {
  if (!solid) {
    m_history.clear();
    std::fill(std::begin(m_repeats), std::end(m_repeats), 0);
  }
  // The matcher sees the history and the entry as one buffer.
  std::string joined;
  std::string_view buffer = data;
  if (!m_history.empty()) {
    joined = m_history;
    joined += data;
    buffer = joined;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
  const size_t end = buffer.size();
  const size_t begin = end - data.size();

  std::vector<int64_t> head(size_t{1} << kHashBits, -1);
  std::vector<int64_t> chain(kDictionary, -1);
  const auto insert = [&](size_t p) {
    // The hash reads four bytes, so the last three positions of the buffer are never indexed.
    if (p + 4 > end) return;
    const uint32_t h = Hash4(bytes + p);
    chain[p & (kDictionary - 1)] = head[h];
    head[h] = static_cast<int64_t>(p);
  };
  for (size_t p = 0; p < begin; ++p) insert(p);

  const auto matchLength = [&](size_t p, size_t from, size_t limit) {
    size_t n = 0;
    for (; std::endian::native == std::endian::little && n + 8 <= limit; n += 8) {
      uint64_t a, b;
      std::memcpy(&a, bytes + from + n, 8);
      std::memcpy(&b, bytes + p + n, 8);
      // The lowest set bit of the XOR lies in the first differing byte: bit 19 means 19 / 8 = 2
      // more equal bytes.
      if (a != b) return n + static_cast<size_t>(__builtin_ctzll(a ^ b)) / 8;
    }
    while (n < limit && bytes[from + n] == bytes[p + n]) ++n;
    return n;
  };

  // Repeated distances left by an earlier entry are not relied on: readers
  // differ in whether they carry over. Only slots set in this entry are used.
  unsigned fresh = 0;
  std::string out;
  BlockCoder coder;
  size_t blockStart = begin;
  for (size_t p = begin; p < end;) {
    const size_t limit = std::min<size_t>(kMaxLength, end - p);
    size_t bestLength = 0;
    uint64_t bestDistance = 0;
    if (limit >= 4) {
      // Position p is not inserted until its token is chosen, so a candidate is always earlier. It
      // may still overlap p, which is how a run of one byte becomes a match at distance 1.
      int64_t candidate = head[Hash4(bytes + p)];
      for (unsigned depth = 0; depth < kChainDepth && candidate >= 0; ++depth) {
        const size_t c = static_cast<size_t>(candidate);
        const uint64_t distance = p - c;
        // Within this distance the candidate's chain slot has not been reused yet, since slots
        // repeat every kDictionary positions.
        if (distance >= kDictionary) break;
        // A candidate that differs at offset bestLength cannot beat the current best. The read
        // stays in bounds because a match of full limit has already left the loop.
        if (bytes[c + bestLength] == bytes[p + bestLength] || bestLength == 0) {
          const size_t n = matchLength(p, c, limit);
          if (n > bestLength && n >= 2 + Bonus(distance)) {
            bestLength = n;
            bestDistance = distance;
            if (n == limit) break;
          }
        }
        candidate = chain[c & (kDictionary - 1)];
        if (candidate >= 0 && static_cast<size_t>(candidate) >= c) break;  // a stale slot
      }
    }
    size_t repeatLength = 0;
    unsigned repeatSlot = 0;
    for (unsigned k = 0; k < fresh; ++k) {
      const uint64_t distance = m_repeats[k];
      if (distance == 0 || distance > p) continue;
      const size_t n = matchLength(p, p - distance, std::min<size_t>(limit, kMaxLength));
      if (n > repeatLength) {
        repeatLength = n;
        repeatSlot = k;
      }
    }

    size_t taken;
    // A repeat needs no distance bits, so it wins even when one byte shorter: 5 against 6 takes
    // the repeat, 5 against 7 the match.
    if (repeatLength >= 2 && repeatLength + 1 >= bestLength) {
      const uint64_t distance = m_repeats[repeatSlot];
      // Moves the used distance to the front, as the reader does; both lists must stay in step or
      // later slots would name other distances.
      for (unsigned j = repeatSlot; j > 0; --j) m_repeats[j] = m_repeats[j - 1];
      m_repeats[0] = distance;
      coder.Repeat(repeatSlot, static_cast<uint32_t>(repeatLength));
      taken = repeatLength;
    } else if (bestLength >= 4) {
      coder.Match(static_cast<uint32_t>(bestLength), bestDistance);
      m_repeats[3] = m_repeats[2];
      m_repeats[2] = m_repeats[1];
      m_repeats[1] = m_repeats[0];
      m_repeats[0] = bestDistance;
      fresh = std::min(fresh + 1, 4u);
      taken = bestLength;
    } else {
      coder.Literal(bytes[p]);
      taken = 1;
    }
    // Positions inside a match are indexed too, so later data can refer to its middle.
    for (size_t i = 0; i < taken; ++i) insert(p + i);
    p += taken;
    if (p - blockStart >= kBlockInput || p == end) {
      coder.Flush(out, p == end);
      blockStart = p;
    }
  }

  // The tail is saved for a possible solid successor; older bytes are beyond the reach of a match.
  const size_t keep = std::min<size_t>(end, kDictionary);
  m_history.assign(buffer.data() + end - keep, keep);
  return out;
}

}  // namespace rarwriter
