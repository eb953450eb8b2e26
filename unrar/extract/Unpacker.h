// Turns an entry's packed bytes into its data, for one archive session.
//
// Stored data goes straight through; compressed data goes to the decoder of
// its family, one object per family for the whole session, so that a solid
// run carries its window and tables from entry to entry. A decoder that
// failed is in no state to go on: every later solid entry of that family
// fails with the same reason, and the next non-solid entry starts afresh.
// An entry whose data was never decoded (encrypted, its first part in a
// missing volume) leaves a gap but no damage: later solid entries are still
// decoded, and their checksums tell whether they needed what is missing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "headers/EntryHeader.h"
#include "decode/Decoder.h"

namespace unrar {

class Unpacker {
public:
  // Whether the entry's data can be produced at all; asked before anything
  // is created for it. RAR_SUCCESS, RAR_NOT_SUPPORTED (an unpack version
  // or algorithm without a decoder here; data of unknown size where nothing
  // marks its end: RAR 1.5/2.0 streams, encrypted stored data) or the
  // reason the solid run it belongs to broke.
  int CanUnpack(const EntryHeader& header) const;

  // Everything of the entry's data into out, in order.
  int Unpack(const EntryHeader& header, PackedSource& in, UnpackSink& out);

  // What `later` does to the stream `earlier` was decoded in, when no entry
  // between them touched that stream: leaves it alone (stored or empty data,
  // another decoder family), decodes on from it (solid), or starts afresh.
  // An entry may be decoded apart from the session's own decoders only when
  // the first later entry that touches its stream starts afresh.
  enum class StreamStep { Untouched, ContinuesIt, StartsAnew };
  StreamStep Follows(const EntryHeader& earlier, const EntryHeader& later) const;

  // Why CanUnpack refuses the entry (a fixed text), nullptr when it does not.
  const char* RefusalReason(const EntryHeader& header) const;
  // The check that made the last Unpack fail (a fixed text), nullptr when
  // it did not fail or the failure came from the source, sink or memory.
  const char* FailureReason() const { return reason_; }

private:
  struct Family {
    std::unique_ptr<Decoder> (*make)();
    std::unique_ptr<Decoder> decoder;
    int broken = 0;  // why the current solid run cannot go on; 0 while it can
    const char* brokenReason = nullptr;
  };

  Family* FamilyOf(const EntryHeader& header);
  const Family* FamilyOf(const EntryHeader& header) const;
  int CopyStored(PackedSource& in, UnpackSink& out, uint64_t size);

  Family rar15_{MakeRar15Decoder, nullptr};
  Family rar20_{MakeRar20Decoder, nullptr};
  Family rar29_{MakeRar29Decoder, nullptr};
  Family rar50_{MakeRar50Decoder, nullptr};
  std::vector<uint8_t> buffer_;
  const char* reason_ = nullptr;  // of the last Unpack
};

// Whether the entry's data goes through a decoder.
inline bool IsCompressed(const EntryHeader& header) { return header.method != 0; }

}  // namespace unrar
