// Entries of a non-solid run decoded ahead of the caller: a small pool of
// workers takes the entries the extractor hands it, each into an unnamed
// file of its own (see Destination::LooseFileOptions), decoded and checked
// whole, so that when the caller reaches the entry its file only has to be
// put in place.
//
// What it does not do: decide which entries may be done ahead (the
// extractor does), ask for passwords, report progress on its own or create
// anything visible. A task is claimed by the caller's thread, which waits
// for it and is told its progress on the way; a task the caller passes over
// is dropped, and its file, having no name, is gone with its descriptor.
//
// Bounds: the workers, the tasks not yet claimed (each holds one file open)
// and the memory the running ones need, windows and buffers together: a
// worker takes a task only while the windows its fellows hold and the one it
// needs stay within the soft limit (a task above it runs alone, none above
// the hard limit), and gives its window back when it waits.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AtomicFile.h"
#include "headers/EntryHeader.h"
#include "os/UniqueFd.h"

namespace unrar {

class ExtractAhead {
public:
  struct Task {
    EntryHeader header;                                       // a non-solid, unencrypted file entry
    std::shared_ptr<const std::vector<std::string>> volumes;  // at least the volumes of its parts
    std::shared_ptr<const UniqueFd> folder;                   // where its unnamed file is made
    AtomicFile::Options options;
    mode_t permissions = 0;   // sealed with these, the entry's time and attributes, ready for AtomicFile::Place
    uint32_t attributes = 0;  // see AtomicFile::Commit
    uint64_t memory = 0;      // window and buffers while it runs
  };

  enum class Claimed {
    Ready,         // the file is the caller's, ready to be put in place
    Stopped,       // the caller's report answered non-zero (given back as `answer`)
    DoItYourself,  // no such task, not started yet, or it failed: the entry's own extraction tells why
  };

  // workers at least 1. softLimit: the memory the running tasks take
  // together; a task above it runs only alone, and none above hardLimit.
  ExtractAhead(unsigned workers, uint64_t softLimit, uint64_t hardLimit);
  ExtractAhead(const ExtractAhead&) = delete;
  ExtractAhead& operator=(const ExtractAhead&) = delete;
  ~ExtractAhead();  // StopAll, then the workers end

  unsigned Workers() const { return workerCount_; }
  // The most tasks waiting to be claimed at once.
  std::size_t MaxPending() const { return 2 * std::size_t{workerCount_} + 2; }
  std::size_t Pending() const;
  // The bytes the tasks not yet claimed write (or wrote) together, and the
  // largest of them: what their files hold on the disk.
  void PendingBytes(uint64_t& total, uint64_t& largest) const;
  // The work done on entries after `index` so far: bytes produced, and the
  // entries finished whole.
  void DoneAfter(uint64_t index, uint64_t& bytes, unsigned& entries) const;
  // Whether a task of this much memory can ever run.
  bool Fits(uint64_t memory) const { return memory <= hardLimit_; }

  // False when no worker could be started (the task is not taken).
  bool Start(uint64_t index, Task task);
  bool Has(uint64_t index) const;
  // Waits for the task of entry index and takes its file, ready to be put in
  // place. On the way report(done) is called on this thread at each point
  // the caller's own decoding would have reported (see ProgressSink::Points);
  // `reported` is the last value it was given.
  Claimed Claim(uint64_t index, const std::function<int(uint64_t)>& report, AtomicFile& file, uint64_t& reported,
                int& answer);
  void Drop(uint64_t index);
  void DropBefore(uint64_t index);
  // Drops every task and waits until none is running.
  void StopAll();

private:
  struct Job;
  struct Worker;
  class Watch;

  void Work(Worker& worker);
  int Run(Worker& worker, Job& job);
  uint64_t DeclaredModel(Worker& worker, const EntryHeader& header);
  bool Reserve(Worker& worker, uint64_t model);
  // Whether a worker may hold `need` while the others hold `others` together.
  bool WithinLimits(uint64_t others, uint64_t need) const;
  // A task that fits the budget and the address space left; with mutex_ held.
  std::shared_ptr<Job> NextFor(const Worker& worker, uint64_t addressLeft) const;
  void Remove(uint64_t index);  // with mutex_ held
  bool Launch();                // with mutex_ held

  const unsigned workerCount_;
  const uint64_t softLimit_;
  const uint64_t hardLimit_;
  mutable std::mutex mutex_;
  std::condition_variable work_;      // for the workers: a task to take, or the end
  std::condition_variable finished_;  // for claimers: a task done or further on; running_ down
  // Everything below is guarded by mutex_.
  uint64_t held_ = 0;  // the workers' memory together
  std::size_t running_ = 0;
  std::size_t idle_ = 0;  // workers waiting for a task
  bool stop_ = false;
  std::deque<std::shared_ptr<Job>> jobs_;  // by entry index
  std::vector<std::unique_ptr<Worker>> workers_;
  std::optional<std::size_t> launchable_;  // the workers the address space holds, found at the first start
};

}  // namespace unrar
