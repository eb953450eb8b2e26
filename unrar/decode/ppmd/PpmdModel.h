// The PPMd variant H context model, as RAR 2.9 codes whole blocks of bytes
// with it. Each byte is predicted from the longest context of up to
// `maxOrder` preceding bytes the model has seen; a symbol the context has
// not seen is reached by escapes to ever shorter contexts. Statistics live
// in a PpmdMemory; when it runs out the model starts again from scratch, as
// the encoder's does.
//
// One symbol is coded by Code<Side>() with a "side" that either decodes
// (finds the symbol the range decoder's value falls on) or encodes (knows
// the symbol and drives a range encoder); both walk the model identically:
//   void Open(uint32_t total)                        the next choice is out of `total`
//   bool Picks(uint32_t below, uint32_t freq, uint8_t symbol)
//                                                    this interval (after `below`) is it
//   bool Fits(uint32_t total)                        false: no interval holds the value
//   void Take(uint32_t below, uint32_t freq)         code the chosen interval
//   unsigned Bit(uint32_t chance0, uint8_t symbol)   a binary choice, 0 = `symbol`
// The definition of Code() is in PpmdCoding.h.
//
// The model is deterministic in the symbols coded, so a damaged stream can
// only choose among valid paths through it: what is left to check is the
// value falling outside every interval and an escape with no shorter
// context. Searches are bounded all the same and report failure.
#pragma once

#include <cstdint>

#include "decode/ppmd/PpmdMemory.h"
#include "decode/ppmd/RangeDecoder.h"

namespace unrar::ppmd {

inline constexpr unsigned kMinOrder = 2;
inline constexpr unsigned kMaxOrder = 64;

class PpmdModel {
public:
  // A fresh model in `memory` bytes. False when that memory cannot be had.
  bool Start(uint32_t memory, unsigned maxOrder);
  // Where later Starts take their memory from (the heap by default).
  void UseBlocks(BlockSource& source) { memory_.UseSource(source); }
  // Frees the memory; Ready() is false until the next Start.
  void Discard();
  bool Ready() const { return ready_; }

  // The next byte (0..255), or -1 when the stream is damaged. After -1 the
  // model must be discarded.
  int DecodeSymbol(RangeDecoder& rc);
  // Why the last -1 came.
  const char* Failure() const { return failure_; }

  // One symbol through `side` (see above): the symbol, or -1.
  template <typename Side>
  int Code(Side& side);

private:
  struct Node;
  struct Stat;
  struct EscapeEstimate {
    uint16_t sum;
    uint8_t shift;
    uint8_t count;
  };
  static constexpr uint32_t kBroken = 0xFFFFFFFFu;  // a search found nothing
  static constexpr int kEscaped = -2;               // a stage left the symbol to shorter contexts
  static constexpr const char* kPastEveryInterval = "PPMd code value beyond every symbol's interval";
  static constexpr const char* kLostSymbol = "PPMd model lost a symbol of its own contexts";

  int Broken(const char* why) {
    failure_ = why;
    return -1;
  }

  Node* NodeAt(uint32_t ref) const { return memory_.At<Node>(ref); }
  Stat* StatAt(uint32_t ref) const { return memory_.At<Stat>(ref); }
  uint32_t RefOf(const void* p) const {
    return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - memory_.At<uint8_t>(0));
  }
  Stat* Table(const Node* n) const;
  static Stat* Lone(Node* n);
  static Stat* Find(Stat* table, unsigned count, uint8_t symbol);

  // Masking of the symbols an escape has ruled out.
  void BeginMasking();
  void Mask(uint8_t symbol) { masked_[symbol] = maskRound_; }
  // 1 when `symbol` was not masked yet; masked afterwards either way.
  unsigned MarkOpen(uint8_t symbol) {
    const unsigned wasOpen = masked_[symbol] != maskRound_ ? 1 : 0;
    masked_[symbol] = maskRound_;
    return wasOpen;
  }

  template <typename Side>
  int CodeInMany(Side& side, Node* ctx);
  template <typename Side>
  int CodeInBinary(Side& side, Node* ctx);
  template <typename Side>
  int CodeAfterEscape(Side& side);
  EscapeEstimate* EstimateEscape(const Node* ctx, unsigned masked, uint32_t* freq);
  static void Learn(EscapeEstimate* e);

  void Restart();
  bool AfterTopHit(Node* ctx, Stat* s);
  bool AfterLaterHit(Node* ctx, Stat* s);
  bool AfterBinaryHit(Stat* s);
  bool AfterEscapedHit(Node* ctx, Stat* s);
  bool MoveOn();
  void Halve();
  bool Grow();
  bool RaiseInShorter(const Node* ctx, uint8_t symbol);
  uint32_t GrowBranch(bool withHit);

  PpmdMemory memory_;
  bool ready_ = false;
  uint32_t current_ = 0;  // the context coding starts from (after escapes: the one that coded)
  uint32_t deepest_ = 0;  // the context the last symbol started from
  uint32_t hit_ = 0;      // the state of the last symbol coded
  unsigned maxOrder_ = 0;
  unsigned fallDepth_ = 0;   // how far below the longest possible context we are
  int streak_ = 0;           // successes in a row (negative: still warming up)
  int streakReset_ = 0;
  unsigned lastHit_ = 0;     // the last binary/top choice was the likely one
  unsigned highBits_ = 0;    // 8 when the previous symbol was 0x40 or above
  unsigned escapeSeed_ = 0;  // escape share a binary context brings into a table
  uint16_t binary_[128][64] = {};
  EscapeEstimate escape_[25][16] = {};
  EscapeEstimate rootEscape_ = {};
  uint8_t masked_[256] = {};
  uint8_t maskRound_ = 0;
  const char* failure_ = "PPMd stream damaged";
};

}  // namespace unrar::ppmd
