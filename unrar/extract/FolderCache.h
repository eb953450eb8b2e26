// Descriptors of folders below the destination that were already walked to,
// by their '/'-joined components, so that an entry in a folder seen before
// costs no walk.
//
// An entry stays right for as long as it is held: the extractor never
// removes or renames a folder, and a rename of a file or link onto a folder's
// name fails, so no later entry can make a cached name stand for something
// else. Only folders are ever cached; a name that failed to open as a folder
// is not.
//
// Least recently used entries go first. Every entry holds a descriptor of the
// host process, so the bound is a share of the descriptors the process has
// left when the cache is made, and Clear gives them all back.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FolderHandle.h"

namespace unrar {

class FolderCache {
public:
  static constexpr std::size_t kMaxEntries = 4096;

  explicit FolderCache(std::size_t capacity);
  // A capacity from the process's descriptor limit and what is open now.
  static std::size_t CapacityForProcess();

  // components[0..count) joined with '/': the key of that folder.
  static std::string Key(const std::vector<std::string>& components, std::size_t count);

  std::shared_ptr<const FolderHandle> Find(const std::string& key);
  void Put(const std::string& key, std::shared_ptr<const FolderHandle> folder);
  void Clear();

  std::size_t Size() const { return entries_.size(); }
  std::size_t Capacity() const { return capacity_; }

private:
  struct Entry {
    std::string key;
    std::shared_ptr<const FolderHandle> folder;
  };
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // views into entries_' keys
};

}  // namespace unrar
