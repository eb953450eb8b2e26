// Moves the checking and writing of an entry off the decoding thread: Put
// copies the decoder's output into a bounded ring of buffers, and a thread
// of its own hands each full buffer to the next sink (the checksum and the
// file) while the decoder goes on. The decoder waits only when every buffer
// is still on its way out.
//
// One ring and one thread serve entry after entry (Begin ... Finish or
// Abandon), made at the first entry and kept until Release or the end.
// The next sink sees the same bytes in the same order, on one thread. A
// failure of the next sink comes back from a later Put (decoding stops soon
// after) and from Finish. Without a thread or the ring's memory to be had,
// Put passes every piece straight on.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "stream/UnpackSink.h"
#include "headers/EntryHeader.h"
#include "verify/VerifyingSink.h"

namespace unrar {

class WriteBehindSink final : public UnpackSink {
public:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;
  static constexpr std::size_t kBuffers = 4;

  WriteBehindSink() = default;
  WriteBehindSink(const WriteBehindSink&) = delete;
  WriteBehindSink& operator=(const WriteBehindSink&) = delete;
  ~WriteBehindSink() override { Release(); }

  // The next entry's bytes go to next, until Finish or Abandon.
  void Begin(UnpackSink& next);
  int Put(const uint8_t* data, std::size_t size) override;
  // Everything put so far reaches the next sink; RAR_SUCCESS or its first failure.
  int Finish();
  // What is still queued is dropped; the next sink is no longer used once this returns.
  void Abandon();
  // Stops the thread and gives the ring back (the next Begin makes them anew).
  void Release();

private:
  struct Slot {
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t length = 0;
  };

  bool Ready();  // the ring and the thread, made when missing
  void Drain();
  int Publish();  // hands the filling slot over; the next sink's failure so far

  UnpackSink* next_ = nullptr;
  bool through_ = true;  // this entry's pieces go straight on
  std::array<Slot, kBuffers> slots_;
  std::size_t filling_ = 0;  // decoder side: the slot being filled
  std::size_t queued_ = 0;   // full slots not yet passed on, guarded by mutex_
  std::size_t head_ = 0;     // the oldest of them, guarded by mutex_
  bool busy_ = false;        // the thread is in the next sink's Put, guarded by mutex_
  int failure_ = 0;          // the next sink's first failure, guarded by mutex_
  bool stop_ = false;        // guarded by mutex_
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

// An entry decoded by decode(into) and checked whole by sink. A compressed
// entry large enough to pay for it goes through behind (when given), so
// that sink (the checksum and the file) runs beside the decoder.
int DecodeChecked(const EntryHeader& header, VerifyingSink& sink, const std::function<int(UnpackSink&)>& decode,
                  WriteBehindSink* behind);

}  // namespace unrar
