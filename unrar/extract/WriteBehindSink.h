// Moves the checking and writing of an entry off the decoding thread: Put
// copies the decoder's output into a bounded ring of buffers, and a thread
// of its own hands each full buffer to the next sink (the checksum and the
// file) while the decoder goes on. The decoder waits only when every buffer
// is still on its way out.
//
// The next sink sees the same bytes in the same order, on one thread. A
// failure of the next sink comes back from a later Put (decoding stops soon
// after) and from Finish. Without a thread or the ring's memory to be had,
// Put passes every piece straight on.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <functional>

#include "stream/UnpackSink.h"
#include "headers/EntryHeader.h"
#include "verify/VerifyingSink.h"

namespace unrar {

class WriteBehindSink final : public UnpackSink {
public:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;
  static constexpr std::size_t kBuffers = 4;

  explicit WriteBehindSink(UnpackSink& next);
  WriteBehindSink(const WriteBehindSink&) = delete;
  WriteBehindSink& operator=(const WriteBehindSink&) = delete;
  ~WriteBehindSink() override;  // stops the thread; what was not passed on is dropped

  int Put(const uint8_t* data, std::size_t size) override;
  // Everything put so far reaches the next sink; RAR_SUCCESS or its first failure.
  int Finish();

private:
  struct Slot {
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t length = 0;
  };

  void Drain();
  int Publish();  // hands the filling slot over; the next sink's failure so far
  void Stop();

  UnpackSink& next_;
  std::array<Slot, kBuffers> slots_;
  std::size_t filling_ = 0;  // decoder side: the slot being filled
  std::size_t queued_ = 0;   // full slots not yet passed on, guarded by mutex_
  std::size_t head_ = 0;     // the oldest of them, guarded by mutex_
  int failure_ = 0;          // the next sink's first failure, guarded by mutex_
  bool stop_ = false;        // guarded by mutex_
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

// An entry decoded by decode(into) and checked whole by sink. A compressed
// entry large enough to pay for a thread goes through a WriteBehindSink, so
// that sink (the checksum and the file) runs beside the decoder.
int DecodeChecked(const EntryHeader& header, VerifyingSink& sink, const std::function<int(UnpackSink&)>& decode);

}  // namespace unrar
