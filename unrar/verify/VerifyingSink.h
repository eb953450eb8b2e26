// The end of every entry's data: checks each byte against the header (size
// and hash) and, when extracting, writes it to the entry's file.
#pragma once

#include "extract/AtomicFile.h"
#include "RarLibrary.h"
#include "DataVerifier.h"
#include "stream/UnpackSink.h"

namespace unrar {

class VerifyingSink final : public UnpackSink {
public:
  // file null: check only (testing). macKey: see DataVerifier.
  VerifyingSink(const EntryHeader& header, AtomicFile* file, const uint8_t* macKey = nullptr)
      : verifier_(header, macKey), file_(file) {}

  // RAR_BAD_DATA for bytes beyond the declared size, or the write's result.
  int Put(const uint8_t* data, std::size_t size) override;

  // RAR_SUCCESS when everything declared arrived and the hash matches.
  int Finish() const { return verifier_.Matches() ? RAR_SUCCESS : RAR_BAD_DATA; }
  // Why Put or Finish refused the data (a fixed text), nullptr while neither did.
  const char* FailureReason() const {
    if (overflow_) return "more data than the header's unpacked size";
    if (!verifier_.SizeMatches()) return "less data than the header's unpacked size";
    if (!verifier_.HashMatches()) return "data fails a checksum the header stores";
    return nullptr;
  }

private:
  DataVerifier verifier_;
  bool overflow_ = false;
  AtomicFile* file_;
};

// Takes everything and keeps nothing: decoding only to move a solid stream on.
class DiscardSink final : public UnpackSink {
public:
  int Put(const uint8_t*, std::size_t) override { return RAR_SUCCESS; }
};

}  // namespace unrar
