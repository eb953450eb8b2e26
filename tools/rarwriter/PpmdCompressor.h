// The RAR 2.9 PPMd coder (variant H): the module's own model driving a
// range encoder, for archives that need PPMd data of any order and model
// size, solid runs that carry the model across entries, and small models
// that restart many times. Every byte is coded as a literal; the escape
// byte itself goes out as its escape command, and an entry may end with
// the end-of-data command.
//
//   PpmdCompressor ppmd(settings);
//   ppmd.Begin(true);          // false: continue the previous entry's model
//   ppmd.Feed(data, size);     // as often as needed
//   std::string packed;
//   bool ok = ppmd.Finish(packed);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace rarwriter {

struct PpmdSettings {
  unsigned order = 6;       // 2..16, then 19, 22 ... 64
  unsigned memoryMb = 16;   // 1..256
  int escape = -1;          // the escape byte a new model declares; -1: none (2, or the previous one)
  bool endCommand = true;   // close every entry with the end-of-data command
};

class PpmdCompressor {
 public:
  explicit PpmdCompressor(const PpmdSettings& settings);
  ~PpmdCompressor();

  static bool ValidOrder(unsigned order);

  // Starts an entry's data: one PPMd block, with a new model or on the
  // previous entry's.
  void Begin(bool newModel);
  void Feed(const uint8_t* data, size_t size);
  // False when the model could not be had or broke down (never for a sound one).
  bool Finish(std::string& packed);

 private:
  class Coder;
  void Put(uint8_t symbol);

  PpmdSettings settings_;
  std::unique_ptr<Coder> coder_;
  unsigned escape_ = 2;
  bool failed_ = false;
};

}  // namespace rarwriter
