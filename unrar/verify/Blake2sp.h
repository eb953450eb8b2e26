// BLAKE2sp (eight BLAKE2s leaves over interleaved 64-byte blocks, one root
// over their digests), the hash RAR 5.0 archives record for entry data.
//
// The eight leaves are independent, so a large update hashes them on
// several threads at once, while the caller goes on (Start / Finish); the
// threads are started on the first large update and kept until the object
// goes. Results are those of libb2's
// blake2sp for any split of the input into updates.
#pragma once

#include <blake2.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace unrar {

class Blake2sp {
public:
  static constexpr std::size_t kLanes = 8;
  static constexpr std::size_t kBlock = BLAKE2S_BLOCKBYTES;
  static constexpr std::size_t kStripe = kLanes * kBlock;

  Blake2sp();
  ~Blake2sp();
  Blake2sp(const Blake2sp&) = delete;
  Blake2sp& operator=(const Blake2sp&) = delete;

  void Update(const uint8_t* data, std::size_t size) {
    Start(data, size);
    Finish();
  }
  // Update in two halves: a large update goes on on other threads between
  // Start and Finish (data must stay valid until Finish returns), so the
  // caller can do something else with the same bytes meanwhile.
  void Start(const uint8_t* data, std::size_t size);
  void Finish();
  // The digest of everything so far; the object can go on being updated.
  std::array<uint8_t, BLAKE2S_OUTBYTES> Digest() const;

private:
  // Feeds lanes [first, first + count) with their blocks of whole stripes.
  void HashLanes(std::size_t first, std::size_t count, const uint8_t* data, std::size_t size);
  void StartWorkers();
  void Work(std::size_t index);

  std::array<blake2s_state, kLanes> leaves_{};
  std::array<uint8_t, kStripe> pending_{};  // the last, not yet whole or not yet final, stripe
  std::size_t pendingLength_ = 0;

  // Workers: each hashes its own lanes of the job, the caller the rest.
  std::vector<std::thread> workers_;
  std::size_t lanesPerWorker_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  uint64_t generation_ = 0;
  std::size_t busy_ = 0;
  bool stop_ = false;
  const uint8_t* jobData_ = nullptr;
  std::size_t jobSize_ = 0;
  // What Finish still has to do: wait for the workers, keep the tail.
  bool running_ = false;
  const uint8_t* tail_ = nullptr;
  std::size_t tailSize_ = 0;
  bool workersFailed_ = false;
};

}  // namespace unrar
