#include "ExtractAhead.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "os/FileSystem.h"
#include "ProgressSink.h"
#include "RarLibrary.h"
#include "Unpacker.h"
#include "WriteBehindSink.h"
#include "EntrySource.h"
#include "stream/VolumeReader.h"
#include "FileSink.h"
#include "verify/VerifyingSink.h"

namespace unrar {

namespace {
// Address space a task leaves free beside its own: room for the caller to
// do the same entry itself, should the task fail, and for threads' stacks.
constexpr uint64_t kAddressMargin = uint64_t{32} << 20;
// A worker's own address space before any window: its stack, and the heap
// arena the C library reserves for a new thread's first allocation (64 MiB
// on 64-bit systems, and counted against the limit although unused).
constexpr uint64_t kWorkerAddressSpace = uint64_t{80} << 20;
}  // namespace

struct ExtractAhead::Job {
  uint64_t index = 0;
  Task task;
  enum class State { Queued, Running, Done } state = State::Queued;  // guarded by the pool's mutex
  int result = RAR_SUCCESS;                                          // guarded by the pool's mutex
  AtomicFile file;                                                   // the worker's until Done, then the claimer's
  std::vector<uint64_t> points;  // where the caller's own decoding would have reported; guarded by the pool's mutex
  std::atomic<bool> stop{false};
  bool claimed = false;  // the caller waits for it; guarded by the pool's mutex
};

struct ExtractAhead::Worker {
  std::thread thread;
  Unpacker unpacker;       // kept from task to task: windows are costly to map afresh
  WriteBehindSink behind;  // its ring and thread likewise
  std::vector<std::string> volumes;
  VolumeReader reader{volumes};
  uint64_t held = 0;   // guarded by the pool's mutex
  uint64_t model = 0;  // of held, the PPMd model its decoder may keep; guarded by the pool's mutex
};

// Between the decoder and the rest, where the caller's ProgressSink would
// be: keeps the points at which the caller's own decoding would have
// reported (the same decoder's pieces give the same points), wakes a waiting
// claimer at each, and stops the task when told.
class ExtractAhead::Watch final : public UnpackSink {
public:
  Watch(ExtractAhead& pool, Job& job, UnpackSink& next) : pool_(pool), job_(job), next_(next) {}
  int Put(const uint8_t* data, std::size_t size) override {
    if (job_.stop.load(std::memory_order_relaxed)) return RAR_CANCELLED;
    if (const int rc = next_.Put(data, size)) return rc;
    done_ += size;
    if (points_.Reached(done_)) {
      bool claimed = false;
      {
        std::lock_guard<std::mutex> lock(pool_.mutex_);
        job_.points.push_back(done_);
        claimed = job_.claimed;
      }
      if (claimed) pool_.finished_.notify_all();  // the others' points wait until they are claimed
    }
    return RAR_SUCCESS;
  }

private:
  ExtractAhead& pool_;
  Job& job_;
  UnpackSink& next_;
  uint64_t done_ = 0;
  ProgressSink::Points points_;
};

ExtractAhead::ExtractAhead(unsigned workers, uint64_t softLimit, uint64_t hardLimit)
    : workerCount_(std::max(workers, 1u)), softLimit_(std::min(softLimit, hardLimit)), hardLimit_(hardLimit) {}

ExtractAhead::~ExtractAhead() {
  StopAll();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (auto& worker : workers_) {
    if (worker->thread.joinable()) worker->thread.join();
  }
}

std::size_t ExtractAhead::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size();
}

void ExtractAhead::DoneAfter(uint64_t index, uint64_t& bytes, unsigned& entries) const {
  std::lock_guard<std::mutex> lock(mutex_);
  bytes = 0;
  entries = 0;
  for (const auto& job : jobs_) {
    if (job->index <= index) continue;
    if (job->state == Job::State::Done && job->result == RAR_SUCCESS) {
      bytes += job->task.header.unpackedSize;
      ++entries;
    } else if (!job->points.empty()) {
      bytes += job->points.back();  // known at each report point
    }
  }
}

void ExtractAhead::PendingBytes(uint64_t& total, uint64_t& largest) const {
  std::lock_guard<std::mutex> lock(mutex_);
  total = largest = 0;
  for (const auto& job : jobs_) {
    total += job->task.header.unpackedSize;
    largest = std::max(largest, job->task.header.unpackedSize);
  }
}

bool ExtractAhead::Launch() {
  if (!launchable_) {
    const uint64_t left = os::AddressSpaceLeft();
    launchable_ = workerCount_;
    if (left != UINT64_MAX)
      launchable_ =
          std::min<uint64_t>(workerCount_, left > kAddressMargin ? (left - kAddressMargin) / kWorkerAddressSpace : 0);
  }
  while (workers_.size() < *launchable_) {
    try {
      auto worker = std::make_unique<Worker>();
      Worker& ref = *worker;
      workers_.reserve(workerCount_);
      worker->thread = std::thread([this, &ref] { Work(ref); });
      workers_.push_back(std::move(worker));
    } catch (const std::exception&) {  // no memory or no thread to be had: fewer workers
      break;
    }
  }
  return !workers_.empty();
}

bool ExtractAhead::Start(uint64_t index, Task task) {
  std::shared_ptr<Job> job(new (std::nothrow) Job);
  if (!job) return false;
  job->index = index;
  job->task = std::move(task);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Launch()) return false;
    jobs_.push_back(std::move(job));
    if (idle_ == 0) return true;  // a busy worker looks for the next task itself
  }
  work_.notify_one();
  return true;
}

bool ExtractAhead::Has(uint64_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const auto& job) { return job->index == index; });
}

void ExtractAhead::Remove(uint64_t index) {
  for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
    if ((*it)->index != index) continue;
    (*it)->stop.store(true, std::memory_order_relaxed);
    jobs_.erase(it);
    return;
  }
}

void ExtractAhead::Drop(uint64_t index) {
  std::lock_guard<std::mutex> lock(mutex_);
  Remove(index);
}

void ExtractAhead::DropBefore(uint64_t index) {
  std::lock_guard<std::mutex> lock(mutex_);
  while (!jobs_.empty() && jobs_.front()->index < index) {
    jobs_.front()->stop.store(true, std::memory_order_relaxed);
    jobs_.pop_front();
  }
}

void ExtractAhead::StopAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto& job : jobs_) job->stop.store(true, std::memory_order_relaxed);
  jobs_.clear();
  finished_.wait(lock, [&] { return running_ == 0; });
}

ExtractAhead::Claimed ExtractAhead::Claim(uint64_t index, const std::function<int(uint64_t)>& report, AtomicFile& file,
                                          uint64_t& reported, int& answer) {
  reported = 0;
  answer = RAR_SUCCESS;
  std::unique_lock<std::mutex> lock(mutex_);
  const auto it = std::find_if(jobs_.begin(), jobs_.end(), [&](const auto& job) { return job->index == index; });
  if (it == jobs_.end()) return Claimed::DoItYourself;
  const std::shared_ptr<Job> job = *it;
  // Not started: the caller is as quick doing it itself, and no worker is left waiting on it.
  if (job->state == Job::State::Queued) {
    Remove(index);
    return Claimed::DoItYourself;
  }
  job->claimed = true;
  // The task's report points are replayed as they come, so a caller that
  // counts its reports, or cancels at one of them, meets the same entry and
  // the same figures its own decoding would have given.
  std::size_t replayed = 0;
  for (;;) {
    finished_.wait(lock, [&] { return job->state == Job::State::Done || job->points.size() > replayed; });
    const bool finished = job->state == Job::State::Done;
    while (replayed < job->points.size()) {
      const uint64_t point = job->points[replayed++];
      lock.unlock();
      const int rc = report(point);
      lock.lock();
      reported = point;
      if (rc != RAR_SUCCESS) {
        Remove(index);
        answer = rc;
        return Claimed::Stopped;
      }
    }
    if (finished) break;
  }
  Remove(index);
  if (job->result != RAR_SUCCESS) return Claimed::DoItYourself;
  file = std::move(job->file);
  return Claimed::Ready;
}

// Within the soft limit beside the others, or above it alone up to the hard one.
bool ExtractAhead::WithinLimits(uint64_t others, uint64_t need) const {
  return others + need <= softLimit_ || (others == 0 && need <= hardLimit_);
}

std::shared_ptr<ExtractAhead::Job> ExtractAhead::NextFor(const Worker& worker, uint64_t addressLeft) const {
  const uint64_t spare = addressLeft > kAddressMargin ? addressLeft - kAddressMargin : 0;
  for (const auto& job : jobs_) {
    if (job->state != Job::State::Queued) continue;
    const uint64_t need = std::max(worker.held, job->task.memory + worker.model);
    // What the worker maps more, and the caller's room to do the entry itself.
    const bool mappable = need - worker.held <= spare && job->task.memory <= spare - (need - worker.held);
    if (mappable && WithinLimits(held_ - worker.held, need)) return job;
  }
  return nullptr;
}

void ExtractAhead::Work(Worker& worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    std::shared_ptr<Job> job;
    while (!stop_ && !(job = NextFor(worker, os::AddressSpaceLeft()))) {
      const bool blocked = std::any_of(jobs_.begin(), jobs_.end(),
                                       [](const auto& queued) { return queued->state == Job::State::Queued; });
      if (worker.held > 0 && blocked) {
        // A task waits for memory: holding a window while idle would keep it waiting.
        held_ -= worker.held;
        worker.held = 0;
        worker.model = 0;
        lock.unlock();
        worker.unpacker = Unpacker();
        worker.behind.Release();
        lock.lock();
        work_.notify_all();  // a task that did not fit may now
        continue;
      }
      ++idle_;
      work_.wait(lock);
      --idle_;
    }
    if (stop_) return;
    job->state = Job::State::Running;
    ++running_;
    const uint64_t need = std::max(worker.held, job->task.memory + worker.model);
    held_ += need - worker.held;
    worker.held = need;
    lock.unlock();
    int result = RAR_NO_MEMORY;
    try {
      result = Run(worker, *job);
    } catch (const std::exception&) {
      // Out of memory on the way: the caller does the entry. The decoders
      // may be half set up; they start afresh.
      worker.unpacker = Unpacker();
    }
    lock.lock();
    job->result = result;
    job->state = Job::State::Done;
    --running_;
    finished_.notify_all();
  }
}

// A RAR 2.9 stream that opens with a PPMd block declares its model's size in
// its first two bytes; 0 for anything else.
uint64_t ExtractAhead::DeclaredModel(Worker& worker, const EntryHeader& header) {
  if (header.format != 4 || header.method == 0) return 0;
  int result = RAR_SUCCESS;
  auto source = OpenEntrySource(header, worker.reader, nullptr, result);
  uint8_t first[2] = {};
  std::size_t have = 0;
  while (source && have < sizeof first) {
    std::size_t got = 0;
    if (source->Read(first + have, sizeof first - have, got) != RAR_SUCCESS || got == 0) return 0;
    have += got;
  }
  const bool ppmd = (first[0] & 0x80) != 0, newModel = (first[0] & 0x20) != 0;
  return ppmd && newModel ? (uint64_t{first[1]} + 1) << 20 : 0;
}

// Room for a model of this size beside the worker's window, when the budget allows.
bool ExtractAhead::Reserve(Worker& worker, uint64_t model) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (model <= worker.model) return true;
  const uint64_t more = model - worker.model;
  if (!WithinLimits(held_ - worker.held, worker.held + more)) return false;
  held_ += more;
  worker.held += more;
  worker.model = model;
  return true;
}

int ExtractAhead::Run(Worker& worker, Job& job) {
  const Task& task = job.task;
  if (worker.volumes.size() < task.volumes->size()) worker.volumes = *task.volumes;
  // The model a PPMd stream asks for counts like a window: a task that does
  // not fit is left to the caller. (A later block of the same entry may ask
  // for another; that one is not known before it is decoded.)
  if (const uint64_t model = DeclaredModel(worker, task.header); model > 0 && !Reserve(worker, model))
    return RAR_NO_MEMORY;
  AtomicFile file;
  if (const int rc = AtomicFile::Create(task.folder, std::string(), task.options, file)) return rc;
  int result = RAR_SUCCESS;
  auto source = OpenEntrySource(task.header, worker.reader, nullptr, result);
  if (!source) return result;
  FileSink written(file);
  VerifyingSink sink(ChecksOf(task.header), &written);
  result = DecodeChecked(
      task.header, sink,
      [&](UnpackSink& into) {
        Watch watch(*this, job, into);
        return worker.unpacker.Unpack(task.header, *source, watch);
      },
      &worker.behind);
  if (result != RAR_SUCCESS) return result;
  if (const int rc = file.Seal(task.permissions, task.header.mtime, task.attributes)) return rc;
  job.file = std::move(file);
  return RAR_SUCCESS;
}

}  // namespace unrar
