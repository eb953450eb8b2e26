// The folders below the destination that were already walked to, as a tree
// of names, so that an entry in a folder seen before costs no system call
// and a walk to any folder costs time linear in the bytes of its name: each
// component is one lookup of (parent, name), never a rebuilt joined path.
//
// A node may hold an open descriptor of its folder. Names stay right for as
// long as they are held: the extractor never removes or renames a folder,
// and a rename of a file or link onto a folder's name fails, so no later
// entry can make a known name stand for something else. A node only says
// that a name was walked to, not that it is a folder; only a descriptor,
// opened without following links, does.
//
// Two bounds, whatever the depth or number of folders: descriptors (a share
// of what the process has left; the least recently used is closed first,
// and DropHandles gives them all back) and bytes (names plus a fixed cost
// per node; the least recently used node goes first). Every walk touches
// its nodes from the leaf up, so a node is always more recent than anything
// below it and the node evicted is always one without children.
//
// A node also carries what the extraction wants done to its folder later:
// whether this extraction created it, and the modification time to put on
// when nothing more will be created in it. That time is put on when the
// node is evicted or the cache is closed, through the folder's descriptor,
// opened again if it was closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "FolderHandle.h"

namespace unrar {

class FolderCache {
public:
  static constexpr std::size_t kMaxDescriptors = 4096;
  static constexpr std::size_t kMaxBytes = 4u << 20;
  // What a node costs beyond its name's bytes: the node, its list links and
  // its index entry.
  static constexpr std::size_t kNodeCost = 192;

  struct Node {
    Node* parent = nullptr;
    std::string name;
    std::shared_ptr<const FolderHandle> handle;
    bool created = false;          // made by this extraction
    std::optional<int64_t> time;   // to put on when the node goes
    std::list<Node>::iterator self;
    std::list<Node*>::iterator handlePos;
  };
  // The folder's descriptor for a node without one (null when it cannot be
  // opened), used to put a pending time on.
  using Reopen = std::function<std::shared_ptr<const FolderHandle>(Node*)>;

  FolderCache(std::shared_ptr<const FolderHandle> root, std::size_t descriptors, std::size_t bytes = kMaxBytes);
  FolderCache(const FolderCache&) = delete;
  FolderCache& operator=(const FolderCache&) = delete;
  ~FolderCache();  // closes without putting pending times on: call Close first

  // A capacity from the process's descriptor limit and what is open now.
  static std::size_t CapacityForProcess();

  Node* Root() { return &root_; }
  // The child of parent by that name, added (without a descriptor) when new.
  Node* Child(Node* parent, std::string_view name);
  // The node's descriptor, null when it has none.
  std::shared_ptr<const FolderHandle> Handle(Node* node);
  void Keep(Node* node, std::shared_ptr<const FolderHandle> handle);
  // Makes node and everything above it the most recently used.
  void Touch(Node* node);
  // Evicts nodes until the bytes are within bounds.
  void Trim(const Reopen& reopen);
  // Evicts every node.
  void Close(const Reopen& reopen);
  void DropHandles();

  std::size_t Nodes() const { return nodes_.size(); }
  std::size_t Bytes() const { return bytes_; }
  std::size_t Handles() const { return handles_.size(); }
  std::size_t DescriptorCapacity() const { return descriptors_; }

private:
  struct Key {
    const Node* parent;
    std::string_view name;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };

  void Evict(Node* node, const Reopen& reopen);
  void Release(Node* node);

  Node root_;
  std::size_t descriptors_;
  std::size_t maxBytes_;
  std::size_t bytes_ = 0;
  std::list<Node> nodes_;      // most recently used first; the root is not among them
  std::list<Node*> handles_;   // nodes holding a descriptor, most recently used first
  std::unordered_map<Key, Node*, KeyHash> index_;  // views into the nodes' names
};

}  // namespace unrar
