// How PpmdModel codes one symbol, for either side of the range coder (see
// PpmdModel.h). Included where a side is defined: the decoder's in
// PpmdModel.cpp, the writer's encoder in its own code.
#pragma once

#include "decode/ppmd/PpmdModel.h"
#include "decode/ppmd/PpmdTables.h"

namespace unrar::ppmd {

// The records inside the model memory. A state is 6 bytes; a context node
// is one unit, and a node with a single state keeps it in place of its
// total and table reference (from byte 2).
struct PpmdModel::Stat {
  uint8_t symbol;
  uint8_t freq;
  uint16_t nextLow;  // the successor: a context node, or a place in the text
  uint16_t nextHigh;

  uint32_t Next() const { return nextLow | uint32_t{nextHigh} << 16; }
  void SetNext(uint32_t ref) {
    nextLow = static_cast<uint16_t>(ref);
    nextHigh = static_cast<uint16_t>(ref >> 16);
  }
};

struct PpmdModel::Node {
  uint16_t count;  // states
  uint16_t total;  // their frequencies plus the escape's share
  uint32_t table;
  uint32_t shorter;  // the context one symbol shorter; 0 at the root
};

inline PpmdModel::Stat* PpmdModel::Table(const Node* n) const { return StatAt(n->table); }
inline PpmdModel::Stat* PpmdModel::Lone(Node* n) {
  return reinterpret_cast<Stat*>(reinterpret_cast<uint8_t*>(n) + 2);
}

template <typename Side>
int PpmdModel::Code(Side& side) {
  Node* ctx = NodeAt(current_);
  int symbol = ctx->count != 1 ? CodeInMany(side, ctx) : CodeInBinary(side, ctx);
  if (symbol == kEscaped) symbol = CodeAfterEscape(side);
  return symbol;
}

template <typename Side>
int PpmdModel::CodeInMany(Side& side, Node* ctx) {
  Stat* const table = Table(ctx);
  Stat* const end = table + ctx->count;
  side.Open(ctx->total);
  if (side.Picks(0, table->freq, table->symbol)) {
    side.Take(0, table->freq);
    hit_ = RefOf(table);
    const uint8_t symbol = table->symbol;
    return AfterTopHit(ctx, table) ? symbol : Broken(kLostSymbol);
  }
  lastHit_ = 0;
  uint32_t below = table->freq;
  for (Stat* s = table + 1; s != end; ++s) {
    if (side.Picks(below, s->freq, s->symbol)) {
      side.Take(below, s->freq);
      const uint8_t symbol = s->symbol;
      return AfterLaterHit(ctx, s) ? symbol : Broken(kLostSymbol);
    }
    below += s->freq;
  }
  if (!side.Fits(ctx->total)) return Broken(kPastEveryInterval);
  highBits_ = kByteTables.highBits[StatAt(hit_)->symbol];
  side.Take(below, ctx->total - below);
  BeginMasking();
  for (Stat* s = table; s != end; ++s) Mask(s->symbol);
  return kEscaped;
}

template <typename Side>
int PpmdModel::CodeInBinary(Side& side, Node* ctx) {
  Stat* const s = Lone(ctx);
  highBits_ = kByteTables.highBits[StatAt(hit_)->symbol];
  const unsigned column = lastHit_ + kByteTables.suffixColumn[(NodeAt(ctx->shorter)->count - 1u) & 255] + highBits_ +
                          2 * kByteTables.highBits[s->symbol] + (streak_ < 0 ? 0x20 : 0);
  uint16_t& chance = binary_[s->freq - 1][column];
  const unsigned drift = (chance + 32u) >> 7;
  if (side.Bit(chance, s->symbol) == 0) {
    chance = static_cast<uint16_t>(chance + 128 - drift);
    hit_ = RefOf(s);
    const uint8_t symbol = s->symbol;
    return AfterBinaryHit(s) ? symbol : Broken(kLostSymbol);
  }
  chance = static_cast<uint16_t>(chance - drift);
  escapeSeed_ = kEscapeSeed[chance >> 10];
  BeginMasking();
  Mask(s->symbol);
  lastHit_ = 0;
  return kEscaped;
}

template <typename Side>
int PpmdModel::CodeAfterEscape(Side& side) {
  Stat* open[256];
  for (;;) {
    Node* ctx = NodeAt(current_);
    const unsigned masked = ctx->count;
    do {
      ++fallDepth_;
      if (ctx->shorter == 0) return Broken("PPMd escape from the shortest context");
      current_ = ctx->shorter;
      ctx = NodeAt(current_);
    } while (ctx->count == masked);

    // Gathers the states still open without a branch per state (whether
    // one is masked follows no pattern) and masks them at once: should the
    // symbol be among them, the next escape starts a new round anyway.
    unsigned n = 0;
    uint32_t seen = 0;
    Stat* const end = Table(ctx) + ctx->count;
    for (Stat* s = Table(ctx); s != end; ++s) {
      const unsigned isOpen = MarkOpen(s->symbol);
      open[n] = s;
      n += isOpen;
      seen += s->freq & (0u - isOpen);
    }
    uint32_t escape = 0;
    EscapeEstimate* estimate = EstimateEscape(ctx, masked, &escape);
    const uint32_t total = seen + escape;
    side.Open(total);
    uint32_t below = 0;
    for (unsigned k = 0; k < n; ++k) {
      Stat* s = open[k];
      if (side.Picks(below, s->freq, s->symbol)) {
        side.Take(below, s->freq);
        Learn(estimate);
        const uint8_t symbol = s->symbol;
        return AfterEscapedHit(ctx, s) ? symbol : Broken(kLostSymbol);
      }
      below += s->freq;
    }
    if (!side.Fits(total)) return Broken(kPastEveryInterval);
    side.Take(seen, escape);
    estimate->sum = static_cast<uint16_t>(estimate->sum + total);
  }
}

}  // namespace unrar::ppmd
