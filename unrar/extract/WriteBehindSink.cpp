#include "WriteBehindSink.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "RarLibrary.h"

namespace unrar {

namespace {
// Below this a thread costs more than it saves.
constexpr uint64_t kWriteBehindFrom = uint64_t{4} << 20;
}  // namespace

int DecodeChecked(const EntryHeader& header, VerifyingSink& sink, const std::function<int(UnpackSink&)>& decode) {
  if (header.method == 0 || header.unpackedSize < kWriteBehindFrom) {
    if (const int rc = decode(sink)) return rc;
    return sink.Finish();
  }
  WriteBehindSink behind(sink);
  if (const int rc = decode(behind)) return rc;  // what is still queued is dropped
  if (const int rc = behind.Finish()) return rc;
  return sink.Finish();
}

WriteBehindSink::WriteBehindSink(UnpackSink& next) : next_(next) {
  for (Slot& slot : slots_) {
    slot.bytes.reset(new (std::nothrow) uint8_t[kBufferSize]);
    if (!slot.bytes) return;  // no room for the ring: Put passes through
  }
  try {
    thread_ = std::thread([this] { Drain(); });
  } catch (const std::system_error&) {
    // Put passes through.
  }
}

WriteBehindSink::~WriteBehindSink() { Stop(); }

void WriteBehindSink::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WriteBehindSink::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || queued_ > 0; });
    if (stop_) return;  // given up: what is queued is dropped
    Slot& slot = slots_[head_];
    lock.unlock();
    const int rc = next_.Put(slot.bytes.get(), slot.length);
    lock.lock();
    if (rc != RAR_SUCCESS && failure_ == RAR_SUCCESS) failure_ = rc;
    head_ = (head_ + 1) % kBuffers;
    --queued_;
    changed_.notify_all();
    if (failure_ != RAR_SUCCESS) {
      // Nothing more goes to a sink that failed; what is queued is dropped.
      head_ = (head_ + queued_) % kBuffers;
      queued_ = 0;
      changed_.notify_all();
    }
  }
}

int WriteBehindSink::Publish() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (slots_[filling_].length > 0 && failure_ == RAR_SUCCESS) {
    ++queued_;
    filling_ = (filling_ + 1) % kBuffers;
    changed_.notify_all();
    changed_.wait(lock, [&] { return queued_ < kBuffers || failure_ != RAR_SUCCESS; });
  }
  slots_[filling_].length = 0;
  return failure_;
}

int WriteBehindSink::Put(const uint8_t* data, std::size_t size) {
  if (!thread_.joinable()) return next_.Put(data, size);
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
  if (!thread_.joinable()) return RAR_SUCCESS;
  if (const int rc = Publish()) return rc;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return queued_ == 0; });
  return failure_;
}

}  // namespace unrar
