/*
 * Splits input into stripes of one block per lane, hashes them into the leaf states, and joins the
 * leaf digests under a root in Digest. Start completes any pending stripe, passes whole stripes to
 * the workers or hashes them itself, and notes the tail; Finish waits for the workers and stores
 * that tail. Each Start therefore needs its Finish before the next Start or Digest.
 */
#include "Blake2sp.h"

#include <algorithm>
#include <cstring>

namespace unrar {

namespace {

// Below this much, waking threads costs more than it saves.
constexpr std::size_t kParallelFrom = 256 * 1024;

blake2s_param NodeParameters(uint8_t nodeDepth, uint64_t nodeOffset) {
  blake2s_param p{};
  p.digest_length = BLAKE2S_OUTBYTES;
  p.fanout = Blake2sp::kLanes;
  p.depth = 2;
  // The node offset is a 48-bit little-endian field, written byte by byte.
  for (int i = 0; i < 6; ++i) p.node_offset[i] = static_cast<uint8_t>(nodeOffset >> (8 * i));
  p.node_depth = nodeDepth;
  p.inner_length = BLAKE2S_OUTBYTES;
  return p;
}

}  // namespace

Blake2sp::Blake2sp() {
  for (std::size_t i = 0; i < kLanes; ++i) {
    const blake2s_param p = NodeParameters(0, i);
    blake2s_init_param(&leaves_[i], &p);
  }
  // BLAKE2 marks the last node of each level; without the flag the digest would differ.
  leaves_[kLanes - 1].last_node = 1;
}

Blake2sp::~Blake2sp() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

void Blake2sp::HashLanes(std::size_t first, std::size_t count, const uint8_t* data, std::size_t size) {
  for (std::size_t lane = first; lane < first + count; ++lane) {
    // The bound asks for the whole stripe, not just this lane's block, so all lanes stop at the
    // same stripe.
    for (std::size_t at = lane * kBlock; at + (kStripe - lane * kBlock) <= size; at += kStripe) {
      blake2s_update(&leaves_[lane], data + at, kBlock);
    }
  }
}

void Blake2sp::StartWorkers() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min<std::size_t>(kLanes, cores);
  if (threads < 2) {
    workersFailed_ = true;
    return;
  }
  // Rounded up so that no lane is left over: 5 threads give 2 lanes each, and the loop below then
  // starts only 4 workers.
  lanesPerWorker_ = (kLanes + threads - 1) / threads;
  try {
    for (std::size_t w = 0; w * lanesPerWorker_ < kLanes; ++w) workers_.emplace_back([this, w] { Work(w); });
  } catch (...) {
    // Without threads of its own the hash still runs, on the caller's alone.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    workers_.clear();
    // The joined threads are gone, and workersFailed_ keeps later updates from trying again.
    stop_ = false;
    workersFailed_ = true;
  }
}

void Blake2sp::Work(std::size_t index) {
  uint64_t seen = 0;
  for (;;) {
    const uint8_t* data;
    std::size_t size;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing generations rather than waiting for a bare signal means a job posted before this
      // worker sleeps is not missed, nor is one run twice.
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      data = jobData_;
      size = jobSize_;
    }
    const std::size_t first = index * lanesPerWorker_;
    // Runs without the lock, as no two workers share a lane.
    HashLanes(first, std::min(lanesPerWorker_, kLanes - first), data, size);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
}

void Blake2sp::Start(const uint8_t* data, std::size_t size) {
  // A stripe is handed to the leaves only once more input follows it: the
  // last one must reach them at Digest, partial or whole.
  if (pendingLength_ > 0 && size > kStripe - pendingLength_) {
    const std::size_t fill = kStripe - pendingLength_;
    std::memcpy(pending_.data() + pendingLength_, data, fill);
    HashLanes(0, kLanes, pending_.data(), kStripe);
    pendingLength_ = 0;
    data += fill;
    size -= fill;
  }
  // Whole stripes, keeping the last byte's stripe back.
  const std::size_t whole = size == 0 ? 0 : (size - 1) / kStripe * kStripe;
  if (whole >= kParallelFrom && workers_.empty() && !workersFailed_) StartWorkers();
  if (whole >= kParallelFrom && !workers_.empty()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobData_ = data;
      jobSize_ = whole;
      busy_ = workers_.size();
      ++generation_;
    }
    wake_.notify_all();
    running_ = true;
  } else if (whole > 0) {
    HashLanes(0, kLanes, data, whole);
  }
  tail_ = data + whole;
  tailSize_ = size - whole;
}

void Blake2sp::Finish() {
  if (running_) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Taking the mutex also makes the workers' writes to the leaves visible to this thread.
    done_.wait(lock, [&] { return busy_ == 0; });
    running_ = false;
  }
  if (tailSize_ > 0) std::memcpy(pending_.data() + pendingLength_, tail_, tailSize_);
  pendingLength_ += tailSize_;
  tailSize_ = 0;
}

std::array<uint8_t, BLAKE2S_OUTBYTES> Blake2sp::Digest() const {
  // Finalising alters a state, so it is done on copies.
  std::array<blake2s_state, kLanes> leaves = leaves_;
  const blake2s_param rootParameters = NodeParameters(1, 0);
  blake2s_state root;
  blake2s_init_param(&root, &rootParameters);
  root.last_node = 1;
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    // With 100 bytes pending, lane 0 takes 64, lane 1 takes 36 and the others add nothing, yet all
    // eight digests go to the root in lane order.
    if (pendingLength_ > lane * kBlock) {
      const std::size_t left = std::min(kBlock, pendingLength_ - lane * kBlock);
      blake2s_update(&leaves[lane], pending_.data() + lane * kBlock, left);
    }
    uint8_t digest[BLAKE2S_OUTBYTES];
    blake2s_final(&leaves[lane], digest, sizeof digest);
    blake2s_update(&root, digest, sizeof digest);
  }
  std::array<uint8_t, BLAKE2S_OUTBYTES> out{};
  blake2s_final(&root, out.data(), out.size());
  return out;
}

}  // namespace unrar
