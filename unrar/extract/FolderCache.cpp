/*
 * Keeps a tree of folder nodes under a root, with open handles for some of them, bounded
 * separately by bytes and by descriptors. Both lists give up entries from the back: a node that
 * loses its handle stays known, while an evicted node first has its pending time set. The
 * destructor sets no times, so Close must run before it.
 */
#include "FolderCache.h"

#include <algorithm>

#include "os/FileSystem.h"

namespace unrar {

std::size_t FolderCache::KeyHash::operator()(const Key& key) const {
  const std::size_t h = std::hash<std::string_view>{}(key.name);
  return h ^ (std::hash<const void*>{}(key.parent) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

FolderCache::FolderCache(std::shared_ptr<const FolderHandle> root, std::size_t descriptors, std::size_t bytes)
    : descriptors_(std::max<std::size_t>(descriptors, 1)), maxBytes_(bytes) {
  root_.handle = std::move(root);
}

FolderCache::~FolderCache() {
  index_.clear();
  handles_.clear();
  nodes_.clear();
}

// A quarter of what is left, so that the host process keeps most of its
// descriptors while an extraction runs.
std::size_t FolderCache::CapacityForProcess() {
  return std::clamp<std::size_t>(os::DescriptorsLeft() / 4, 1, kMaxDescriptors);
}

FolderCache::Node* FolderCache::Child(Node* parent, std::string_view name) {
  if (const auto it = index_.find(Key{parent, name}); it != index_.end()) return it->second;
  nodes_.emplace_front();
  Node* node = &nodes_.front();
  node->self = nodes_.begin();
  node->parent = parent;
  node->name.assign(name);
  bytes_ += node->name.size() + kNodeCost;
  // The key views the node's own name, not the argument, so that name must not change or go while
  // it is indexed.
  index_.emplace(Key{parent, node->name}, node);
  return node;
}

std::shared_ptr<const FolderHandle> FolderCache::Handle(Node* node) {
  // The root's handle is not in handles_, so it takes no slot and DropHandles leaves it open.
  if (node == &root_ || !node->handle) return node->handle;
  handles_.splice(handles_.begin(), handles_, node->handlePos);
  return node->handle;
}

void FolderCache::Keep(Node* node, std::shared_ptr<const FolderHandle> handle) {
  if (node == &root_ || !handle) return;
  if (node->handle) {
    node->handle = std::move(handle);
    handles_.splice(handles_.begin(), handles_, node->handlePos);
    return;
  }
  if (handles_.size() >= descriptors_) Release(handles_.back());
  node->handle = std::move(handle);
  handles_.push_front(node);
  node->handlePos = handles_.begin();
}

void FolderCache::Release(Node* node) {
  if (!node->handle) return;
  handles_.erase(node->handlePos);
  node->handle.reset();
}

void FolderCache::Touch(Node* node) {
  // Moving the node first and its parents after it puts the parents ahead: touching c in a/b/c
  // leaves a, b, c at the front. Eviction from the back then takes c before b, whose address c
  // still holds.
  for (; node && node != &root_; node = node->parent) nodes_.splice(nodes_.begin(), nodes_, node->self);
}

void FolderCache::Evict(Node* node, const Reopen& reopen) {
  if (node->time) {
    // The handle may have been given up for its slot earlier; if reopen yields none either, the
    // time stays unset.
    std::shared_ptr<const FolderHandle> folder = node->handle ? node->handle : reopen(node);
    if (folder) os::SetModificationTime(folder->Get(), node->time);
  }
  Release(node);
  index_.erase(Key{node->parent, node->name});
  bytes_ -= node->name.size() + kNodeCost;
  nodes_.erase(node->self);
}

void FolderCache::Trim(const Reopen& reopen) {
  while (bytes_ > maxBytes_ && !nodes_.empty()) Evict(&nodes_.back(), reopen);
}

void FolderCache::Close(const Reopen& reopen) {
  while (!nodes_.empty()) Evict(&nodes_.back(), reopen);
}

void FolderCache::DropHandles() {
  while (!handles_.empty()) Release(handles_.back());
}

}  // namespace unrar
