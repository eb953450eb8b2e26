/*
 * Decodes an entry either straight into the checking sink or through a ring that a second thread
 * empties. Put fills one slot without the lock, Publish queues it, and Drain passes on the oldest
 * queued slot. One mutex and one condition variable carry both signals: work queued and slot
 * freed. Until an entry ends, filling_ equals (head_ + queued_) % kBuffers.
 */
#include "WriteBehindSink.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "RarLibrary.h"

namespace unrar {

namespace {
// Below this the hand-over costs more than it saves.
constexpr uint64_t kWriteBehindFrom = uint64_t{4} << 20;
}  // namespace

int DecodeChecked(const EntryHeader& header, VerifyingSink& sink, const std::function<int(UnpackSink&)>& decode,
                  WriteBehindSink* behind) {
  if (behind == nullptr || header.method == 0 || header.unpackedSize < kWriteBehindFrom) {
    if (const int rc = decode(sink)) return rc;
    return sink.Finish();
  }
  behind->Begin(sink);
  // However decoding ends (an exception included), the thread lets go of
  // sink before it goes.
  struct LetGo {
    WriteBehindSink& behind;
    ~LetGo() { behind.Abandon(); }
  } letGo{*behind};
  if (const int rc = decode(*behind)) return rc;
  // The queue has to be empty before sink.Finish() runs, or sink would judge an entry with bytes
  // still missing.
  if (const int rc = behind->Finish()) return rc;
  return sink.Finish();
}

bool WriteBehindSink::Ready() {
  for (Slot& slot : slots_) {
    if (!slot.bytes) slot.bytes.reset(new (std::nothrow) uint8_t[kBufferSize]);
    if (!slot.bytes) return false;
  }
  if (thread_.joinable()) return true;
  try {
    // Release leaves stop_ true, which would make a new thread quit at once. No thread runs here,
    // so no lock is needed.
    stop_ = false;
    thread_ = std::thread([this] { Drain(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void WriteBehindSink::Begin(UnpackSink& next) {
  // The previous entry must have ended by now, since Drain reads next_ without the lock.
  next_ = &next;
  through_ = !Ready();
  std::lock_guard<std::mutex> lock(mutex_);
  filling_ = head_ = queued_ = 0;
  failure_ = RAR_SUCCESS;
  for (Slot& slot : slots_) slot.length = 0;
}

void WriteBehindSink::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (Slot& slot : slots_) slot.bytes.reset();
  next_ = nullptr;
}

void WriteBehindSink::Abandon() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !busy_; });
  queued_ = 0;  // the thread takes nothing more of this entry
  changed_.notify_all();
}

void WriteBehindSink::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || queued_ > 0; });
    if (stop_) return;  // given up: what is queued is dropped
    Slot& slot = slots_[head_];
    busy_ = true;
    // Unlocked so the decoder can fill and queue other slots meanwhile; this one stays counted in
    // queued_, so it is not refilled.
    lock.unlock();
    const int rc = next_->Put(slot.bytes.get(), slot.length);
    lock.lock();
    busy_ = false;
    if (rc != RAR_SUCCESS && failure_ == RAR_SUCCESS) failure_ = rc;
    head_ = (head_ + 1) % kBuffers;  // Abandon waits while busy_: the slot is still queued
    --queued_;
    // With head_ at 3 and queued_ at 2, head_ becomes 1, which is filling_ again.
    if (failure_ != RAR_SUCCESS) {
      // Nothing more goes to a sink that failed; what is queued is dropped.
      head_ = (head_ + queued_) % kBuffers;
      queued_ = 0;
    }
    changed_.notify_all();
  }
}

int WriteBehindSink::Publish() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (slots_[filling_].length > 0 && failure_ == RAR_SUCCESS) {
    ++queued_;
    filling_ = (filling_ + 1) % kBuffers;
    changed_.notify_all();
    // With all four slots queued, filling_ has come round to head_, whose bytes may still be being
    // read.
    changed_.wait(lock, [&] { return queued_ < kBuffers || failure_ != RAR_SUCCESS; });
  }
  slots_[filling_].length = 0;
  return failure_;
}

int WriteBehindSink::Put(const uint8_t* data, std::size_t size) {
  if (through_) return next_->Put(data, size);
  while (size > 0) {
    Slot& slot = slots_[filling_];
    const std::size_t take = std::min(size, kBufferSize - slot.length);
    std::memcpy(slot.bytes.get() + slot.length, data, take);
    slot.length += take;
    data += take;
    size -= take;
    if (slot.length == kBufferSize) {
      if (const int rc = Publish()) return rc;
    }
  }
  return RAR_SUCCESS;
}

int WriteBehindSink::Finish() {
  if (through_) return RAR_SUCCESS;
  if (const int rc = Publish()) return rc;
  std::unique_lock<std::mutex> lock(mutex_);
  // queued_ drops only after the next sink's Put returns, so failure_ then covers the last slot
  // too.
  changed_.wait(lock, [&] { return queued_ == 0; });
  return failure_;
}

}  // namespace unrar
