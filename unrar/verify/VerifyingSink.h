// The end of every entry's data: checks each byte against the header (size
// and hash) and passes it on to the next sink (the entry's file, when
// extracting). A byte beyond the declared size is refused before the next
// sink sees it; whether the whole is right is known only at Finish, so the
// next sink must be one that can still be thrown away (an AtomicFile).
#pragma once

#include "DataChecks.h"
#include "DataVerifier.h"
#include "RarLibrary.h"
#include "stream/UnpackSink.h"

namespace unrar {

class VerifyingSink final : public UnpackSink {
public:
  // next null: check only (testing). macKey: see DataVerifier.
  VerifyingSink(const DataChecks& checks, UnpackSink* next, const uint8_t* macKey = nullptr)
      : verifier_(checks, macKey), next_(next) {}

  // RAR_BAD_DATA for bytes beyond the declared size, or the next sink's result.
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
  UnpackSink* next_;
};

// Takes everything and keeps nothing: decoding only to move a solid stream on.
class DiscardSink final : public UnpackSink {
public:
  int Put(const uint8_t*, std::size_t) override { return RAR_SUCCESS; }
};

}  // namespace unrar
