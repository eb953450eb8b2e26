// The four prefix codes of a RAR 5.0 compressed block, read from the block
// in their two-level form: a 20-symbol pre-code in nibbles, then 430 code
// lengths coded with it.
#pragma once

#include "decode/BitInput.h"
#include "decode/HuffmanTable.h"

namespace unrar::rar50 {

class Rar50Tables {
public:
  static constexpr unsigned kMainSymbols = 306;      // 256 literals, filter, repeats, 44 length slots
  static constexpr unsigned kDistanceSymbols = 64;
  static constexpr unsigned kLowDistanceSymbols = 16;
  static constexpr unsigned kLengthSymbols = 44;

  // Reads all four codes. nullptr when they are usable; otherwise why not
  // (lengths no encoder writes: a repeat of nothing, an over-subscribed
  // code; or bits past `in`'s limit), and the codes are then unusable until
  // the next successful Read().
  const char* Read(BitInput& in);
  void Clear() { valid_ = false; }
  bool Valid() const { return valid_; }

  FixedHuffmanTable<10> main;
  FixedHuffmanTable<8> distance;
  FixedHuffmanTable<7> lowDistance;
  FixedHuffmanTable<8> length;

private:
  bool valid_ = false;
};

}  // namespace unrar::rar50
