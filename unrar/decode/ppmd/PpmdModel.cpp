#include "decode/ppmd/PpmdModel.h"

#include <algorithm>
#include <cstring>

#include "decode/ppmd/PpmdCoding.h"

namespace unrar::ppmd {

namespace {

// The decoding side of PpmdModel::Code: the range decoder's value decides.
class DecodeSide {
public:
  explicit DecodeSide(RangeDecoder& rc) : rc_(rc) {}
  void Open(uint32_t total) { value_ = rc_.Threshold(total); }
  bool Picks(uint32_t below, uint32_t freq, uint8_t) const { return value_ < below + freq; }
  bool Fits(uint32_t total) const { return value_ < total; }
  void Take(uint32_t below, uint32_t freq) { rc_.Decode(below, freq); }
  unsigned Bit(uint32_t chance0, uint8_t) { return rc_.DecodeBit(chance0); }

private:
  RangeDecoder& rc_;
  uint32_t value_ = 0;
};

constexpr unsigned kLearnLimit = 7;  // an escape estimate adapts until its shift reaches this

}  // namespace

bool PpmdModel::Start(uint32_t memory, unsigned maxOrder) {
  ready_ = false;
  if (maxOrder < kMinOrder || maxOrder > kMaxOrder) return false;
  // The root's 256 states alone take more than a small model would have.
  if (memory < (1u << 16) || !memory_.Reserve(memory)) return false;
  maxOrder_ = maxOrder;
  Restart();
  ready_ = true;
  return true;
}

void PpmdModel::Discard() {
  memory_.Release();
  ready_ = false;
}

int PpmdModel::DecodeSymbol(RangeDecoder& rc) {
  DecodeSide side(rc);
  return Code(side);
}

void PpmdModel::Restart() {
  static_assert(sizeof(Node) == kUnitBytes && sizeof(Stat) == kUnitBytes / 2);
  memory_.Reset();
  fallDepth_ = maxOrder_;
  streakReset_ = streak_ = -static_cast<int>(std::min(maxOrder_, 12u)) - 1;
  lastHit_ = 0;

  current_ = deepest_ = memory_.AllocateNode();
  Node* root = NodeAt(current_);
  root->count = 256;
  root->total = 257;
  root->shorter = 0;
  root->table = memory_.Allocate(PpmdMemory::ClassFor(128));
  Stat* table = Table(root);
  for (unsigned i = 0; i < 256; ++i) {
    table[i].symbol = static_cast<uint8_t>(i);
    table[i].freq = 1;
    table[i].SetNext(0);
  }
  hit_ = root->table;

  for (unsigned f = 0; f < 128; ++f)
    for (unsigned k = 0; k < 8; ++k) {
      const uint16_t chance = static_cast<uint16_t>(kBinaryTotal - kBinaryStart[k] / (f + 2));
      for (unsigned column = k; column < 64; column += 8) binary_[f][column] = chance;
    }
  for (unsigned row = 0; row < 25; ++row)
    for (EscapeEstimate& e : escape_[row]) e = {static_cast<uint16_t>((5 * row + 10) << 3), 3, 4};
  rootEscape_ = {0, kLearnLimit, 64};
}

void PpmdModel::BeginMasking() {
  if (++maskRound_ == 0) {
    std::memset(masked_, 0, sizeof(masked_));
    maskRound_ = 1;
  }
}

PpmdModel::Stat* PpmdModel::Find(Stat* table, unsigned count, uint8_t symbol) {
  for (unsigned i = 0; i < count; ++i)
    if (table[i].symbol == symbol) return table + i;
  return nullptr;
}

// The escape's share in a context left with `masked` of its symbols ruled
// out, from the estimate its shape selects (the root's is fixed at 1).
PpmdModel::EscapeEstimate* PpmdModel::EstimateEscape(const Node* ctx, unsigned masked, uint32_t* freq) {
  const unsigned count = ctx->count;
  if (count == 256) {
    *freq = 1;
    return &rootEscape_;
  }
  const unsigned open = count - masked;
  const uint32_t suffixGain = uint32_t{NodeAt(ctx->shorter)->count} - count;  // wraps when the suffix has fewer
  const unsigned column = (open < suffixGain ? 1 : 0) + (ctx->total < 11 * count ? 2 : 0) +
                          (masked > open ? 4 : 0) + highBits_;
  EscapeEstimate* e = &escape_[kByteTables.escapeRow[open - 1]][column];
  const unsigned share = e->sum >> e->shift;
  e->sum = static_cast<uint16_t>(e->sum - share);
  *freq = share != 0 ? share : 1;
  return e;
}

void PpmdModel::Learn(EscapeEstimate* e) {
  if (e->shift >= kLearnLimit || --e->count != 0) return;
  e->sum = static_cast<uint16_t>(e->sum << 1);
  e->count = static_cast<uint8_t>(3u << e->shift);
  ++e->shift;
}

// The most probable state was coded.
bool PpmdModel::AfterTopHit(Node* ctx, Stat* s) {
  lastHit_ = 2u * s->freq > ctx->total ? 1 : 0;
  streak_ += static_cast<int>(lastHit_);
  ctx->total = static_cast<uint16_t>(ctx->total + 4);
  s->freq = static_cast<uint8_t>(s->freq + 4);
  if (s->freq > kFreqCeiling) Halve();
  return MoveOn();
}

// Another state of the first context tried was coded: it moves up one
// place once it outweighs the state before it.
bool PpmdModel::AfterLaterHit(Node* ctx, Stat* s) {
  hit_ = RefOf(s);
  s->freq = static_cast<uint8_t>(s->freq + 4);
  ctx->total = static_cast<uint16_t>(ctx->total + 4);
  if (s->freq > s[-1].freq) {
    std::swap(s[0], s[-1]);
    hit_ = RefOf(s - 1);
    if (s[-1].freq > kFreqCeiling) Halve();
  }
  return MoveOn();
}

bool PpmdModel::AfterBinaryHit(Stat* s) {
  if (s->freq < 128) ++s->freq;
  lastHit_ = 1;
  ++streak_;
  return MoveOn();
}

bool PpmdModel::AfterEscapedHit(Node* ctx, Stat* s) {
  hit_ = RefOf(s);
  ctx->total = static_cast<uint16_t>(ctx->total + 4);
  s->freq = static_cast<uint8_t>(s->freq + 4);
  if (s->freq > kFreqCeiling) Halve();
  streak_ = streakReset_;
  return Grow();
}

// Straight on to the coded state's successor when it is a context already
// and no escape happened; otherwise the model grows.
bool PpmdModel::MoveOn() {
  const uint32_t next = StatAt(hit_)->Next();
  if (fallDepth_ == 0 && next > memory_.TextEnd()) {
    current_ = deepest_ = next;
    return true;
  }
  return Grow();
}

// Halves every frequency of the current context, the coded state first,
// keeps the table sorted by frequency and drops the states that reach 0.
void PpmdModel::Halve() {
  Node* ctx = NodeAt(current_);
  Stat* const table = Table(ctx);
  Stat* const hit = StatAt(hit_);
  const Stat coded = *hit;
  std::memmove(table + 1, table, static_cast<size_t>(hit - table) * sizeof(Stat));
  table[0] = coded;

  const unsigned count = ctx->count;
  const unsigned roundUp = fallDepth_ != 0 ? 1 : 0;
  uint32_t escape = ctx->total;
  uint32_t sum = 0;
  table[0].freq = static_cast<uint8_t>(table[0].freq + 4);
  for (unsigned i = 0; i < count; ++i) {
    escape -= i == 0 ? coded.freq : table[i].freq;
    table[i].freq = static_cast<uint8_t>((table[i].freq + roundUp) >> 1);
    sum += table[i].freq;
  }
  const auto heavier = [](const Stat& a, const Stat& b) { return a.freq > b.freq; };
  for (unsigned i = 1; i < count; ++i) {
    Stat* place = std::upper_bound(table, table + i, table[i], heavier);
    if (place == table + i) continue;
    const Stat moving = table[i];
    std::memmove(place + 1, place, static_cast<size_t>(table + i - place) * sizeof(Stat));
    *place = moving;
  }

  unsigned kept = count;
  while (table[kept - 1].freq == 0) --kept;
  if (kept != count) {
    escape += count - kept;
    ctx->count = static_cast<uint16_t>(kept);
    if (kept == 1) {
      Stat only = table[0];
      do {
        only.freq = static_cast<uint8_t>(only.freq - (only.freq >> 1));
        escape >>= 1;
      } while (escape > 1);
      memory_.Free(ctx->table, (count + 1) / 2);
      *Lone(ctx) = only;
      hit_ = RefOf(Lone(ctx));
      return;
    }
    ctx->table = memory_.Narrow(ctx->table, (count + 1) / 2, (kept + 1) / 2);
  }
  ctx->total = static_cast<uint16_t>(sum + escape - (escape >> 1));
  hit_ = ctx->table;
}

// The coded symbol gains a little in the next shorter context too, unless
// it is frequent already.
bool PpmdModel::RaiseInShorter(const Node* ctx, uint8_t symbol) {
  Node* up = NodeAt(ctx->shorter);
  if (up->count == 1) {
    Stat* s = Lone(up);
    if (s->freq < 32) ++s->freq;
    return true;
  }
  Stat* table = Table(up);
  Stat* s = Find(table, up->count, symbol);
  if (s == nullptr) return false;
  if (s != table && s->freq >= s[-1].freq) {
    std::swap(s[0], s[-1]);
    --s;
  }
  if (s->freq < 115) {
    s->freq = static_cast<uint8_t>(s->freq + 2);
    up->total = static_cast<uint16_t>(up->total + 2);
  }
  return true;
}

// After a symbol that was not simply followed into a known context: the
// text records it, every context escaped from learns it, and coding goes
// on from its successor (made now if it was only a place in the text).
// Running out of memory restarts the model; false only for a model that
// lost its own invariants.
bool PpmdModel::Grow() {
  Node* const cur = NodeAt(current_);
  const uint8_t symbol = StatAt(hit_)->symbol;
  uint32_t target = StatAt(hit_)->Next();
  if (StatAt(hit_)->freq < 31 && cur->shorter != 0 && !RaiseInShorter(cur, symbol)) return false;

  if (fallDepth_ == 0) {
    const uint32_t made = GrowBranch(false);
    if (made == kBroken) return false;
    if (made == 0) {
      Restart();
      return true;
    }
    current_ = deepest_ = made;
    StatAt(hit_)->SetNext(made);
    return true;
  }

  if (!memory_.AppendText(symbol)) {
    Restart();
    return true;
  }
  uint32_t successor = memory_.TextEnd();
  if (target != 0) {
    if (target <= successor) {
      const uint32_t made = GrowBranch(true);
      if (made == kBroken) return false;
      if (made == 0) {
        Restart();
        return true;
      }
      target = made;
    }
    if (--fallDepth_ == 0) {
      successor = target;
      if (deepest_ != current_) memory_.DropLastText();
    }
  } else {
    StatAt(hit_)->SetNext(successor);
    target = current_;
  }

  const unsigned curCount = cur->count;
  const uint32_t othersWeight = cur->total - curCount - (StatAt(hit_)->freq - 1u);
  for (uint32_t ref = deepest_; ref != current_; ref = NodeAt(ref)->shorter) {
    Node* ctx = NodeAt(ref);
    const unsigned count = ctx->count;
    if (count != 1) {
      const unsigned units = count / 2;
      if (count % 2 == 0 && PpmdMemory::ClassFor(units) != PpmdMemory::ClassFor(units + 1)) {
        const uint32_t moved = memory_.Widen(ctx->table, units);
        if (moved == 0) {
          Restart();
          return true;
        }
        ctx->table = moved;
      }
      unsigned gain = 2 * count < curCount ? 1 : 0;
      if (4 * count <= curCount && ctx->total <= 8 * count) gain += 2;
      ctx->total = static_cast<uint16_t>(ctx->total + gain);
    } else {
      const uint32_t table = memory_.Allocate(0);
      if (table == 0) {
        Restart();
        return true;
      }
      Stat only = *Lone(ctx);
      ctx->table = table;
      only.freq = static_cast<uint8_t>(only.freq < 30 ? only.freq * 2 : 120);
      *Table(ctx) = only;
      ctx->total = static_cast<uint16_t>(only.freq + escapeSeed_ + (curCount > 3 ? 1 : 0));
    }

    // The new state's frequency, from how the coded state fared against
    // the rest of its context, relative to this context's weight.
    const uint32_t weight = 2u * StatAt(hit_)->freq * (ctx->total + 6u);
    const uint32_t scale = othersWeight + ctx->total;
    // Both ranges are worked out and one is picked: which one applies
    // follows the text, and a branch on it is mispredicted half the time.
    const bool rare = weight < 6 * scale;
    const unsigned rareFreq = 1 + (weight > scale ? 1 : 0) + (weight >= 4 * scale ? 1 : 0);
    const unsigned commonFreq =
        4 + (weight >= 9 * scale ? 1 : 0) + (weight >= 12 * scale ? 1 : 0) + (weight >= 15 * scale ? 1 : 0);
    const unsigned freq = rare ? rareFreq : commonFreq;
    ctx->total = static_cast<uint16_t>(ctx->total + (rare ? 3 : commonFreq));
    Stat* added = Table(ctx) + count;
    added->symbol = symbol;
    added->freq = static_cast<uint8_t>(freq);
    added->SetNext(successor);
    ctx->count = static_cast<uint16_t>(count + 1);
  }
  current_ = deepest_ = target;
  return true;
}

// Makes real contexts out of the text position the coded state points at:
// one binary context per suffix level that still shares that position,
// each on top of the next shorter one. `withHit` adds one for the coded
// state itself. Returns the longest context, 0 when memory ran out, or
// kBroken.
uint32_t PpmdModel::GrowBranch(bool withHit) {
  const uint8_t symbol = StatAt(hit_)->symbol;
  const uint32_t text = StatAt(hit_)->Next();
  uint32_t pending[kMaxOrder + 1];
  unsigned depth = 0;
  if (withHit) pending[depth++] = hit_;

  uint32_t base = current_;
  Node* node = NodeAt(base);
  while (node->shorter != 0) {
    base = node->shorter;
    node = NodeAt(base);
    Stat* s = node->count == 1 ? Lone(node) : Find(Table(node), node->count, symbol);
    if (s == nullptr) return kBroken;
    if (s->Next() != text) {
      base = s->Next();
      node = NodeAt(base);
      if (depth == 0) return base;
      break;
    }
    if (depth == kMaxOrder + 1) return kBroken;
    pending[depth++] = RefOf(s);
  }
  if (depth == 0) return base;

  Stat fresh;
  fresh.symbol = *memory_.At<uint8_t>(text);
  fresh.SetNext(text + 1);
  if (node->count == 1) {
    fresh.freq = Lone(node)->freq;
  } else {
    const Stat* s = Find(Table(node), node->count, fresh.symbol);
    if (s == nullptr) return kBroken;
    const uint32_t mine = s->freq - 1u;
    const uint32_t rest = node->total - node->count - mine;
    uint32_t freq;
    if (2 * mine <= rest)
      freq = 5 * mine > rest ? 1 : 0;
    else if (rest != 0)
      freq = (2 * mine + 3 * rest - 1) / (2 * rest);
    else
      return kBroken;
    fresh.freq = static_cast<uint8_t>(1 + freq);
  }

  while (depth > 0) {
    const uint32_t made = memory_.AllocateNode();
    if (made == 0) return 0;
    Node* ctx = NodeAt(made);
    ctx->count = 1;
    *Lone(ctx) = fresh;
    ctx->shorter = base;
    StatAt(pending[--depth])->SetNext(made);
    base = made;
  }
  return base;
}

}  // namespace unrar::ppmd
