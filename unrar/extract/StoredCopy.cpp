/*
 * Copies a source to a sink through two 4 MiB slots that a reader thread fills and the calling
 * thread empties, both taking them in the same alternating order. A slot's full flag says who owns
 * it: the reader while clear, the writer while set. So the mutex guards only the flags, and the
 * slow reads and writes run outside it.
 */
#include "StoredCopy.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "RarLibrary.h"

namespace unrar {

namespace {

constexpr std::size_t kPiece = std::size_t{4} << 20;

// Two buffers taking turns between the reading thread and the writing one.
class Relay {
public:
  struct Slot {
    std::vector<uint8_t> bytes;
    std::size_t length = 0;
    int result = RAR_SUCCESS;  // a failure ends the copy after this slot
    bool last = false;         // the source ended with this slot
    bool full = false;         // read, not yet written
  };

  explicit Relay(PackedSource& in) : in_(in) {
    for (auto& slot : slots_) slot.bytes.resize(kPiece);
  }

  void Read() {
    for (std::size_t turn = 0;; turn ^= 1) {
      Slot& slot = slots_[turn];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // Tests stop_ as well, so the reader leaves instead of reading on once the writer has
        // finished.
        changed_.wait(lock, [&] { return stop_ || !slot.full; });
        if (stop_) return;
      }
      slot.length = 0;
      slot.result = RAR_SUCCESS;
      slot.last = false;
      // Gathers short reads: a 5 MiB source gives slots of 4 MiB and 1 MiB, the second marked last
      // by the read that returns nothing.
      while (slot.length < kPiece) {
        std::size_t got = 0;
        slot.result = in_.Read(slot.bytes.data() + slot.length, kPiece - slot.length, got);
        if (slot.result != RAR_SUCCESS || got == 0) {
          slot.last = true;
          break;
        }
        slot.length += got;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.full = true;
      }
      changed_.notify_all();
      if (slot.last) return;
    }
  }

  int Write(UnpackSink& out) {
    for (std::size_t turn = 0;; turn ^= 1) {
      Slot& slot = slots_[turn];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return slot.full; });
      }
      // A source of exactly 4 MiB ends with an empty last slot, which the sink is not given.
      int rc = slot.length > 0 ? out.Put(slot.bytes.data(), slot.length) : RAR_SUCCESS;
      // Bytes read before a source failure still reach the sink, and the sink's own failure takes
      // precedence.
      if (rc == RAR_SUCCESS) rc = slot.result;
      const bool done = slot.last || rc != RAR_SUCCESS;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.full = false;
        if (done) stop_ = true;
      }
      changed_.notify_all();
      if (done) return rc;
    }
  }

private:
  PackedSource& in_;
  std::array<Slot, 2> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
};

}  // namespace

bool CopyOverlapped(PackedSource& in, UnpackSink& out, int& result) {
  Relay relay(in);
  std::thread reader;
  try {
    reader = std::thread([&relay] { relay.Read(); });
  } catch (const std::system_error&) {
    return false;
  }
  result = relay.Write(out);
  // Write has set stop_ by now, so the reader ends after at most the slot it is filling; relay
  // must outlive it.
  reader.join();
  return true;
}

}  // namespace unrar
