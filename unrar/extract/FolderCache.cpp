#include "FolderCache.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>

namespace unrar {

namespace {

// Descriptors open in this process now; a guess when /proc is not there.
std::size_t OpenDescriptors() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return 64;
  std::size_t count = 0;
  while (::readdir(dir)) ++count;
  ::closedir(dir);
  return count;
}

}  // namespace

FolderCache::FolderCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

// A quarter of what is left, so that the host process keeps most of its
// descriptors while an extraction runs.
std::size_t FolderCache::CapacityForProcess() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 16;
  const std::size_t soft = limit.rlim_cur == RLIM_INFINITY ? kMaxEntries * 4 : static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t open = OpenDescriptors();
  const std::size_t left = soft > open ? soft - open : 0;
  return std::clamp<std::size_t>(left / 4, 1, kMaxEntries);
}

std::string FolderCache::Key(const std::vector<std::string>& components, std::size_t count) {
  std::string key;
  for (std::size_t i = 0; i < count && i < components.size(); ++i) {
    if (i > 0) key += '/';
    key += components[i];
  }
  return key;
}

std::shared_ptr<const FolderHandle> FolderCache::Find(const std::string& key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, it->second);
  return it->second->folder;
}

void FolderCache::Put(const std::string& key, std::shared_ptr<const FolderHandle> folder) {
  if (!folder) return;
  if (const auto it = index_.find(key); it != index_.end()) {
    it->second->folder = std::move(folder);
    entries_.splice(entries_.begin(), entries_, it->second);
    return;
  }
  if (entries_.size() >= capacity_) {
    index_.erase(entries_.back().key);
    entries_.pop_back();
  }
  entries_.push_front(Entry{key, std::move(folder)});
  index_.emplace(entries_.front().key, entries_.begin());
}

void FolderCache::Clear() {
  index_.clear();
  entries_.clear();
}

}  // namespace unrar
