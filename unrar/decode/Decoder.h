// One decoder per compression family. An object lives as long as a run of
// entries that share state (a whole solid archive, or a single entry), so the
// window, tables and models it owns carry over where the format says they do.
//
// Errors, one convention on both sides of this seam and inside it:
//  - a function returns an int RAR_* result, RAR_SUCCESS (0) when it went
//    well; counts and values travel in out parameters (PackedSource::Read),
//    never as negated codes;
//  - a data error is reported once, where its check fires, through
//    Decoder::Fail("what was wrong"), which keeps the text for
//    FailureReason() and returns RAR_BAD_DATA (or the result given);
//  - the parts a decoder builds on that judge packed data (prefix codes,
//    table readers, filter queues) return that text, nullptr when the data
//    passed, and the decoder hands it to Fail();
//  - a source's or sink's result is passed on unchanged and sets no reason.
#pragma once

#include <cstdint>
#include <memory>

#include "stream/PackedSource.h"
#include "RarLibrary.h"
#include "stream/UnpackSink.h"

namespace unrar {

struct DecodeParams {
  unsigned format = 0;        // 4 for RAR 1.5-4.x, 5 for RAR 5.0
  unsigned unpVersion = 0;    // RAR 1.5-4.x: 15, 20, 26, 29 or 36; RAR5: the compression-info version (0 or 1)
  uint64_t windowSize = 0;    // dictionary size the header declares, in bytes
  uint64_t unpackedSize = 0;  // exactly this many bytes go to the sink
  bool solid = false;         // keep the previous entry's state
  // The archiver did not know the size (data from a pipe): decode to the
  // stream's own end mark (RAR 2.9) or last block (RAR5), and ignore
  // unpackedSize. Only the decoders that say so in their header take it.
  bool sizeUnknown = false;
};

// Output no entry of unknown size may reach: more than any disk holds.
inline constexpr uint64_t kUnknownSizeCap = uint64_t{1} << 62;

class Decoder {
public:
  virtual ~Decoder() = default;

  // Decodes one entry. Exactly params.unpackedSize bytes reach `out`
  // (fewer only on failure). Without params.solid every state is reset.
  // RAR_SUCCESS; RAR_BAD_DATA for a damaged stream; RAR_NOT_SUPPORTED for
  // something valid this module will not run (an unknown filter program);
  // RAR_NO_MEMORY when the declared window or model cannot be had; or the
  // result the source or the sink gave. After a failure the object is only
  // good for a non-solid entry.
  virtual int DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) = 0;

  // Why the last DecodeEntry failed, when the stream itself was at fault
  // (RAR_BAD_DATA, RAR_NOT_SUPPORTED): a fixed text naming the check that
  // fired, such as "distance beyond the window". nullptr after a success or
  // a failure of the source, the sink or the memory. For developers (the
  // probe, tests, fuzz findings); the program shows its own messages.
  const char* FailureReason() const { return reason_; }

protected:
  // The one way a decoder reports a data error: records `reason` (a string
  // literal) and returns `result`. Costs nothing until a check fails.
  int Fail(const char* reason, int result = RAR_BAD_DATA) {
    reason_ = reason;
    return result;
  }
  void ClearReason() { reason_ = nullptr; }

private:
  const char* reason_ = nullptr;
};

// RAR 1.5 (unpack version 15): the adaptive coder.
std::unique_ptr<Decoder> MakeRar15Decoder();
// RAR 2.0 (unpack versions 20 and 26): LZ and multimedia blocks.
std::unique_ptr<Decoder> MakeRar20Decoder();
// RAR 2.9/3.x/4.x (unpack versions 29 and 36): LZ, PPMd and the standard filters.
std::unique_ptr<Decoder> MakeRar29Decoder();
// RAR 5.0: LZ and its filters.
std::unique_ptr<Decoder> MakeRar50Decoder();

}  // namespace unrar
