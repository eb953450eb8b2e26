// The PPMd variant H context model, as RAR 2.9 uses it to code whole blocks
// of bytes. It predicts each byte from the longest matching context of up to
// `maxOrder` previous bytes and falls back to shorter ones by escapes;
// statistics live in a PpmdArena and the model restarts itself from scratch
// whenever that memory runs out, as the encoder does.
//
// The model is deterministic in the symbols it has decoded, so a damaged
// stream can only choose among valid paths through it; the checks left are
// those the range decoder reports and the escape that finds no shorter
// context.
#pragma once

#include <cstdint>

#include "decode/ppmd/PpmdArena.h"
#include "decode/ppmd/RangeDecoder.h"

namespace unrar::ppmd {

class PpmdModel {
public:
  // A fresh model in `memory` bytes. False when that memory cannot be had.
  bool Start(uint32_t memory, unsigned maxOrder);
  // Frees the memory; Ready() is false until the next Start.
  void Discard();
  bool Ready() const { return ready_; }

  // The next byte (0..255), or -1 when the stream is damaged. After -1 the
  // model must be discarded.
  int DecodeSymbol(RangeDecoder& rc);

private:
  struct State {
    uint8_t symbol;
    uint8_t freq;
    uint16_t successorLow;
    uint16_t successorHigh;
  };
  struct Context {
    uint16_t numStats;
    uint16_t summFreq;
    uint32_t stats;
    uint32_t suffix;
  };
  struct See {
    uint16_t summ;
    uint8_t shift;
    uint8_t count;
  };

  static uint32_t Successor(const State* s) { return s->successorLow | (uint32_t{s->successorHigh} << 16); }
  static void SetSuccessor(State* s, uint32_t ref) {
    s->successorLow = static_cast<uint16_t>(ref);
    s->successorHigh = static_cast<uint16_t>(ref >> 16);
  }
  static State* OneState(Context* c) { return reinterpret_cast<State*>(reinterpret_cast<uint8_t*>(c) + 2); }
  Context* Ctx(uint32_t ref) const { return arena_.At<Context>(ref); }
  State* Stats(const Context* c) const { return arena_.At<State>(c->stats); }
  uint32_t Ref(const void* p) const { return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - arena_.Base()); }

  void Restart();
  Context* CreateSuccessors(bool skip);
  void UpdateModel();
  void Rescale();
  void NextContext();
  void Update1();
  void Update1First();
  void Update2();
  void UpdateBinary();
  See* EscapeFrequency(unsigned numMasked, uint32_t* escFreq);
  int DecodeAfterEscape(RangeDecoder& rc, uint8_t* masked);

  PpmdArena arena_;
  bool ready_ = false;
  Context* minContext_ = nullptr;
  Context* maxContext_ = nullptr;
  State* foundState_ = nullptr;
  unsigned maxOrder_ = 0;
  unsigned orderFall_ = 0;
  unsigned initEsc_ = 0;
  unsigned prevSuccess_ = 0;
  unsigned hiBitsFlag_ = 0;
  int runLength_ = 0;
  int initRunLength_ = 0;
  uint16_t binSumm_[128][64] = {};
  See see_[25][16] = {};
  See dummySee_ = {};
};

}  // namespace unrar::ppmd
