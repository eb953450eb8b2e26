/*
 * Predicts each byte from the bytes before it, using contexts in the arena that adapt after each
 * symbol. DecodeSymbol() looks in minContext_; when the symbol is not there, an escape leads along
 * the suffix links to shorter contexts. The Update methods then raise its frequency, and
 * NextContext() or UpdateModel() choose the context for the next call. foundState_, minContext_,
 * maxContext_ and orderFall_ carry over between calls, so Start() must have succeeded first. When
 * the arena runs dry, Restart() begins a fresh model.
 */
#include "decode/ppmd/PpmdModel.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace unrar::ppmd {

namespace {

constexpr unsigned kMaxOrder = 64;
constexpr unsigned kMaxFreq = 124;
constexpr unsigned kIntervalBits = 7;
constexpr unsigned kPeriodBits = 7;
constexpr unsigned kBinScale = 1u << 14;

constexpr uint16_t kInitBinEsc[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3, 0x64A1, 0x5ABC, 0x6632, 0x6051};
constexpr uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};

struct SymbolTables {
  uint8_t statsToBinIndex[256];  // by NumStats - 1 of the suffix
  uint8_t statsToSeeIndex[256];  // by unmasked count - 1
  uint8_t highBits[256];         // 8 for symbols 0x40 and up
};
constexpr SymbolTables MakeSymbolTables() {
  SymbolTables t{};
  t.statsToBinIndex[0] = 0;
  t.statsToBinIndex[1] = 2;
  for (int i = 2; i < 11; ++i) t.statsToBinIndex[i] = 4;
  for (int i = 11; i < 256; ++i) t.statsToBinIndex[i] = 6;
  unsigned value = 0, left = 1;
  // Entries 0 to 2 map to themselves, then runs of length 1, 2, 3 and so on share an index. The
  // last run has index 24, so see_ needs 25 rows.
  for (int i = 0; i < 256; ++i) {
    t.statsToSeeIndex[i] = static_cast<uint8_t>(value);
    if (i < 3) {
      ++value;
    } else if (--left == 0) {
      ++value;
      left = value - 2;
    }
  }
  for (int i = 0; i < 256; ++i) t.highBits[i] = i < 0x40 ? 0 : 8;
  return t;
}
constexpr SymbolTables kTables = MakeSymbolTables();

}  // namespace

bool PpmdModel::Start(uint32_t memory, unsigned maxOrder) {
  ready_ = false;
  // The root takes one unit and a 128-unit array, 1548 bytes; a 2048-byte arena has 1764 in its
  // unit area, so Restart() can use its allocations unchecked.
  if (maxOrder < 2 || maxOrder > kMaxOrder || memory < 2048) return false;
  if (!arena_.Allocate(memory)) return false;
  maxOrder_ = maxOrder;
  Restart();
  dummySee_ = See{0, kPeriodBits, 64};
  ready_ = true;
  return true;
}

void PpmdModel::Discard() {
  ready_ = false;
  arena_.Release();
  minContext_ = maxContext_ = nullptr;
  foundState_ = nullptr;
}

// Callers must return at once afterwards, since the Context and State pointers they hold are
// stale. The root starts with all 256 symbols at frequency 1; summFreq is 257, which leaves 1 for
// the escape.
void PpmdModel::Restart() {
  arena_.Reset();
  orderFall_ = maxOrder_;
  runLength_ = initRunLength_ = -static_cast<int>(std::min(maxOrder_, 12u)) - 1;
  prevSuccess_ = 0;

  Context* root = Ctx(arena_.AllocContext());
  root->suffix = 0;
  root->numStats = 256;
  root->summFreq = 257;
  root->stats = arena_.AllocUnits(PpmdArena::ClassOf(128));
  State* s = Stats(root);
  for (unsigned i = 0; i < 256; ++i) {
    s[i].symbol = static_cast<uint8_t>(i);
    s[i].freq = 1;
    SetSuccessor(&s[i], 0);
  }
  minContext_ = maxContext_ = root;
  foundState_ = s;

  for (unsigned i = 0; i < 128; ++i)
    for (unsigned k = 0; k < 8; ++k) {
      uint16_t v = static_cast<uint16_t>(kBinScale - kInitBinEsc[k] / (i + 2));
      for (unsigned m = 0; m < 64; m += 8) binSumm_[i][k + m] = v;
    }
  for (unsigned i = 0; i < 25; ++i)
    for (unsigned k = 0; k < 16; ++k) see_[i][k] = See{static_cast<uint16_t>((5 * i + 10) << (kPeriodBits - 4)),
                                                       kPeriodBits - 4, 4};
}

// Climbs the suffix links, collects the states that still point at the text position upBranch, and
// makes a one-symbol context for each. Returns the longest, or null when the arena is out or a
// symbol is not found; the caller answers null with Restart(). With skip, foundState_ is left out
// and UpdateModel() links it itself.
PpmdModel::Context* PpmdModel::CreateSuccessors(bool skip) {
  Context* c = minContext_;
  const uint32_t upBranch = Successor(foundState_);
  const uint8_t symbol = foundState_->symbol;
  State* pending[kMaxOrder + 1];
  unsigned numPending = 0;
  if (!skip) pending[numPending++] = foundState_;
  while (c->suffix != 0) {
    c = Ctx(c->suffix);
    State* s;
    if (c->numStats != 1) {
      s = Stats(c);
      State* end = s + c->numStats;
      while (s != end && s->symbol != symbol) ++s;
      if (s == end) return nullptr;
    } else {
      s = OneState(c);
    }
    uint32_t successor = Successor(s);
    // Another successor means this symbol already has a context here, which becomes the suffix of
    // the new ones.
    if (successor != upBranch) {
      c = Ctx(successor);
      if (numPending == 0) return c;
      break;
    }
    if (numPending == kMaxOrder + 1) return nullptr;
    pending[numPending++] = s;
  }

  // The byte at upBranch is the one that followed in the text, so it becomes the only symbol of
  // each new context, pointing one byte further on.
  State up;
  up.symbol = *arena_.At<uint8_t>(upBranch);
  SetSuccessor(&up, upBranch + 1);
  if (c->numStats == 1) {
    up.freq = OneState(c)->freq;
  } else {
    State* s = Stats(c);
    State* end = s + c->numStats;
    while (s != end && s->symbol != up.symbol) ++s;
    if (s == end) return nullptr;
    uint32_t cf = s->freq - 1u;
    // cf is the symbol's weight and s0 what remains. Frequency 9, summFreq 20 and 4 symbols give 8
    // and 8, so 39 / 16 = 2 and up.freq is 3.
    uint32_t s0 = c->summFreq - c->numStats - cf;
    up.freq = static_cast<uint8_t>(
        1 + ((2 * cf <= s0) ? (5 * cf > s0) : ((2 * cf + 3 * s0 - 1) / std::max<uint32_t>(2 * s0, 1))));
  }

  // Runs from the shortest context to the longest, because each needs its suffix to exist.
  while (numPending != 0) {
    uint32_t ref = arena_.AllocContext();
    if (ref == 0) return nullptr;
    Context* made = Ctx(ref);
    made->numStats = 1;
    *OneState(made) = up;
    made->suffix = Ref(c);
    SetSuccessor(pending[--numPending], ref);
    c = made;
  }
  return c;
}

// Learns the symbol in foundState_: raises it in the next shorter context, adds it to the contexts
// from maxContext_ down to, but not including, minContext_, and moves both to the context for the
// next symbol. A failed allocation ends in Restart(), which drops half-made changes.
void PpmdModel::UpdateModel() {
  State* fs = foundState_;
  uint32_t fSuccessor = Successor(fs);

  if (fs->freq < kMaxFreq / 4 && minContext_->suffix != 0) {
    Context* c = Ctx(minContext_->suffix);
    if (c->numStats == 1) {
      State* s = OneState(c);
      if (s->freq < 32) ++s->freq;
    } else {
      State* s = Stats(c);
      if (s->symbol != fs->symbol) {
        State* end = s + c->numStats;
        do ++s;
        while (s != end && s->symbol != fs->symbol);
        if (s == end) {
          Restart();
          return;
        }
        if (s[0].freq >= s[-1].freq) {
          std::swap(s[0], s[-1]);
          --s;
        }
      }
      if (s->freq < kMaxFreq - 9) {
        s->freq += 2;
        c->summFreq += 2;
      }
    }
  }

  // orderFall_ 0 means the context already has full order: no longer one lacks the symbol, and
  // only its successor has to be made.
  if (orderFall_ == 0) {
    minContext_ = maxContext_ = CreateSuccessors(true);
    if (minContext_ == nullptr) {
      Restart();
      return;
    }
    SetSuccessor(foundState_, Ref(minContext_));
    return;
  }

  *arena_.At<uint8_t>(arena_.text++) = fs->symbol;
  uint32_t successor = arena_.text;
  if (arena_.text >= arena_.unitsStart) {
    Restart();
    return;
  }

  if (fSuccessor != 0) {
    // Units lie above the text, so a successor up to the text end is still a raw text position and
    // needs contexts made for it.
    if (fSuccessor <= successor) {
      Context* made = CreateSuccessors(false);
      if (made == nullptr) {
        Restart();
        return;
      }
      fSuccessor = Ref(made);
    }
    // Full order is reached again: states added below can point straight at the context, and the
    // text byte just written is given back if there are any.
    if (--orderFall_ == 0) {
      successor = fSuccessor;
      arena_.text -= (maxContext_ != minContext_);
    }
  } else {
    SetSuccessor(fs, successor);
    fSuccessor = Ref(minContext_);
  }

  const unsigned ns = minContext_->numStats;
  const uint32_t s0 = minContext_->summFreq - ns - (fs->freq - 1u);

  for (Context* c = maxContext_; c != minContext_; c = Ctx(c->suffix)) {
    unsigned ns1 = c->numStats;
    if (ns1 != 1) {
      // Two states share a unit, so only an even count can fill the array. Going from 8 to 9
      // symbols needs a larger class than 4 units; from 10 to 11 does not, as 5 and 6 units share
      // a class.
      if ((ns1 & 1) == 0) {
        unsigned oldUnits = ns1 >> 1;
        if (PpmdArena::ClassOf(oldUnits) != PpmdArena::ClassOf(oldUnits + 1)) {
          uint32_t moved = arena_.ExpandUnits(c->stats, oldUnits);
          if (moved == 0) {
            Restart();
            return;
          }
          c->stats = moved;
        }
      }
      c->summFreq = static_cast<uint16_t>(c->summFreq + (2 * ns1 < ns) +
                                          2 * ((4 * ns1 <= ns) & (c->summFreq <= 8 * ns1)));
    } else {
      uint32_t ref = arena_.AllocUnits(0);
      if (ref == 0) {
        Restart();
        return;
      }
      State* s = arena_.At<State>(ref);
      *s = *OneState(c);
      c->stats = ref;
      s->freq = s->freq < kMaxFreq / 4 - 1 ? static_cast<uint8_t>(s->freq * 2) : static_cast<uint8_t>(kMaxFreq - 4);
      c->summFreq = static_cast<uint16_t>(s->freq + initEsc_ + (ns > 3));
    }
    // Weighs the symbol's frequency in minContext_ against this context's total. With s0 6 and
    // summFreq 10, sf is 16: frequency 2 gives cf 64 and a start of 3, frequency 3 gives 96 and a
    // start of 4.
    uint32_t cf = 2u * fs->freq * (c->summFreq + 6u);
    uint32_t sf = s0 + c->summFreq;
    if (cf < 6 * sf) {
      cf = 1 + (cf > sf) + (cf >= 4 * sf);
      c->summFreq += 3;
    } else {
      cf = 4 + (cf >= 9 * sf) + (cf >= 12 * sf) + (cf >= 15 * sf);
      c->summFreq = static_cast<uint16_t>(c->summFreq + cf);
    }
    State* added = Stats(c) + ns1;
    SetSuccessor(added, successor);
    added->symbol = fs->symbol;
    added->freq = static_cast<uint8_t>(cf);
    c->numStats = static_cast<uint16_t>(ns1 + 1);
  }
  maxContext_ = minContext_ = Ctx(fSuccessor);
}

// Halves the frequencies of minContext_ once one passes kMaxFreq. foundState_ moves to the front
// first, the rest is kept sorted by insertion, and foundState_ is set again at the end because the
// array may have moved.
void PpmdModel::Rescale() {
  State* stats = Stats(minContext_);
  State* s = foundState_;
  {
    State first = *s;
    for (; s != stats; --s) s[0] = s[-1];
    *s = first;
  }
  unsigned escFreq = minContext_->summFreq - s->freq;
  s->freq += 4;
  // At full order a frequency of 1 halves to 0 and is dropped below; otherwise adder rounds it up
  // to 1.
  const unsigned adder = orderFall_ != 0;
  s->freq = static_cast<uint8_t>((s->freq + adder) >> 1);
  unsigned sumFreq = s->freq;

  unsigned i = minContext_->numStats - 1u;
  do {
    escFreq -= (++s)->freq;
    s->freq = static_cast<uint8_t>((s->freq + adder) >> 1);
    sumFreq += s->freq;
    if (s[0].freq > s[-1].freq) {
      State* hole = s;
      State moving = *hole;
      do hole[0] = hole[-1];
      while (--hole != stats && moving.freq > hole[-1].freq);
      *hole = moving;
    }
  } while (--i);

  if (s->freq == 0) {
    unsigned numStats = minContext_->numStats;
    unsigned dropped = 0;
    do ++dropped;
    while ((--s)->freq == 0);
    escFreq += dropped;
    minContext_->numStats = static_cast<uint16_t>(numStats - dropped);
    if (minContext_->numStats == 1) {
      // Copied first, because FreeUnits() writes a list link over the start of the array.
      State only = *stats;
      do {
        only.freq = static_cast<uint8_t>(only.freq - (only.freq >> 1));
        escFreq >>= 1;
      } while (escFreq > 1);
      arena_.FreeUnits(Ref(stats), (numStats + 1) >> 1);
      *(foundState_ = OneState(minContext_)) = only;
      return;
    }
    unsigned oldUnits = (numStats + 1) >> 1, newUnits = (minContext_->numStats + 1u) >> 1;
    if (oldUnits != newUnits) minContext_->stats = arena_.ShrinkUnits(Ref(stats), oldUnits, newUnits);
  }
  minContext_->summFreq = static_cast<uint16_t>(sumFreq + escFreq - (escFreq >> 1));
  foundState_ = Stats(minContext_);
}

void PpmdModel::NextContext() {
  uint32_t successor = Successor(foundState_);
  if (orderFall_ == 0 && successor > arena_.text)
    minContext_ = maxContext_ = Ctx(successor);
  else
    UpdateModel();
}

void PpmdModel::Update1First() {
  prevSuccess_ = 2u * foundState_->freq > minContext_->summFreq;
  runLength_ += static_cast<int>(prevSuccess_);
  minContext_->summFreq += 4;
  if ((foundState_->freq += 4) > kMaxFreq) Rescale();
  NextContext();
}

void PpmdModel::Update1() {
  State* s = foundState_;
  s->freq += 4;
  minContext_->summFreq += 4;
  // Only a symbol that overtakes its neighbour can exceed kMaxFreq, as the neighbour does not, so
  // the check is needed here alone.
  if (s[0].freq > s[-1].freq) {
    std::swap(s[0], s[-1]);
    foundState_ = --s;
    if (s->freq > kMaxFreq) Rescale();
  }
  NextContext();
}

void PpmdModel::Update2() {
  foundState_->freq += 4;
  minContext_->summFreq += 4;
  if (foundState_->freq > kMaxFreq) Rescale();
  runLength_ = initRunLength_;
  UpdateModel();
}

void PpmdModel::UpdateBinary() {
  foundState_->freq = static_cast<uint8_t>(foundState_->freq + (foundState_->freq < 128));
  prevSuccess_ = 1;
  ++runLength_;
  NextContext();
}

PpmdModel::See* PpmdModel::EscapeFrequency(unsigned numMasked, uint32_t* escFreq) {
  const unsigned n = minContext_->numStats;
  if (n == 256) {
    *escFreq = 1;
    return &dummySee_;
  }
  const unsigned nonMasked = n - numMasked;
  See* see = &see_[kTables.statsToSeeIndex[(nonMasked - 1) & 255]][0];
  see += (nonMasked < unsigned{Ctx(minContext_->suffix)->numStats} - n) + 2 * (minContext_->summFreq < 11 * n) +
         4 * (numMasked > nonMasked) + hiBitsFlag_;
  unsigned r = see->summ >> see->shift;
  // Removes the share just used; an escape adds total back. From summ 80 and shift 3, r is 10 and
  // 70 stays; a total of 30 makes it 100, which next reads as 12.
  see->summ = static_cast<uint16_t>(see->summ - r);
  *escFreq = r + (r == 0);
  return see;
}

int PpmdModel::DecodeSymbol(RangeDecoder& rc) {
  uint8_t masked[256];
  if (minContext_->numStats != 1) {
    State* s = Stats(minContext_);
    const unsigned n = minContext_->numStats;
    const uint32_t summ = minContext_->summFreq;
    uint32_t count = rc.Threshold(summ);
    uint32_t hi = s->freq;
    if (count < hi) {
      rc.Decode(0, hi);
      foundState_ = s;
      uint8_t symbol = s->symbol;
      Update1First();
      return symbol;
    }
    prevSuccess_ = 0;
    for (unsigned i = 1; i < n; ++i) {
      ++s;
      hi += s->freq;
      if (hi > count) {
        rc.Decode(hi - s->freq, s->freq);
        foundState_ = s;
        uint8_t symbol = s->symbol;
        Update1();
        return symbol;
      }
    }
    if (count >= summ) return -1;
    // foundState_ is still the previous symbol's state here, as no symbol has been found in this
    // call yet.
    hiBitsFlag_ = kTables.highBits[foundState_->symbol];
    rc.Decode(hi, summ - hi);
    std::memset(masked, 0, sizeof(masked));
    const State* all = Stats(minContext_);
    for (unsigned i = 0; i < n; ++i) masked[all[i].symbol] = 1;
  } else {
    State* s = OneState(minContext_);
    hiBitsFlag_ = kTables.highBits[foundState_->symbol];
    uint16_t* prob = &binSumm_[(s->freq - 1u) & 127]
                              [prevSuccess_ + kTables.statsToBinIndex[(Ctx(minContext_->suffix)->numStats - 1u) & 255] +
                               hiBitsFlag_ + 2 * kTables.highBits[s->symbol] + ((runLength_ >> 26) & 0x20)];
    const unsigned p = *prob;
    if (rc.DecodeBit(p) == 0) {
      *prob = static_cast<uint16_t>(p + (1u << kIntervalBits) - ((p + 32) >> kPeriodBits));
      foundState_ = s;
      uint8_t symbol = s->symbol;
      UpdateBinary();
      return symbol;
    }
    *prob = static_cast<uint16_t>(p - ((p + 32) >> kPeriodBits));
    // The top four of the 14 bits index the table: 8594 gives entry 8, which is 4. UpdateModel()
    // adds it to summFreq when a one-symbol context gains a second.
    initEsc_ = kExpEscape[*prob >> 10];
    std::memset(masked, 0, sizeof(masked));
    masked[s->symbol] = 1;
    prevSuccess_ = 0;
  }
  return DecodeAfterEscape(rc, masked);
}

int PpmdModel::DecodeAfterEscape(RangeDecoder& rc, uint8_t* masked) {
  State* candidates[256];
  for (;;) {
    const unsigned numMasked = minContext_->numStats;
    // A context with as many symbols as are already masked can offer nothing new, so it is passed
    // over without reading from the stream; orderFall_ still counts it.
    do {
      ++orderFall_;
      if (minContext_->suffix == 0) return -1;
      minContext_ = Ctx(minContext_->suffix);
    } while (minContext_->numStats == numMasked);

    const unsigned n = minContext_->numStats;
    if (n > 256 || n < numMasked) return -1;
    State* s = Stats(minContext_);
    uint32_t hi = 0;
    unsigned found = 0;
    for (unsigned i = 0; i < n; ++i, ++s) {
      if (masked[s->symbol]) continue;
      hi += s->freq;
      candidates[found++] = s;
    }
    uint32_t escFreq;
    See* see = EscapeFrequency(numMasked, &escFreq);
    const uint32_t total = hi + escFreq;
    uint32_t count = rc.Threshold(total);
    if (count < hi) {
      uint32_t acc = 0;
      unsigned j = 0;
      while ((acc += candidates[j]->freq) <= count) ++j;
      s = candidates[j];
      rc.Decode(acc - s->freq, s->freq);
      // After enough hits the average adapts more slowly: summ doubles and shift rises, so summ >>
      // shift stays the same. From shift 3 the next count is 24, and this stops at kPeriodBits.
      if (see->shift < kPeriodBits && --see->count == 0) {
        see->summ = static_cast<uint16_t>(see->summ << 1);
        see->count = static_cast<uint8_t>(3u << see->shift++);
      }
      foundState_ = s;
      uint8_t symbol = s->symbol;
      Update2();
      return symbol;
    }
    if (count >= total || rc.Failed()) return -1;
    rc.Decode(hi, total - hi);
    see->summ = static_cast<uint16_t>(see->summ + total);
    for (unsigned j = 0; j < found; ++j) masked[candidates[j]->symbol] = 1;
  }
}

}  // namespace unrar::ppmd
