// What tamblo-rarwriter was asked to do, parsed from argv.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ArchiveOptions.h"
#include "Entry.h"
#include "TreeGenerator.h"

namespace rarwriter {

// One ITEM in order: an entry, a service block or raw bytes.
struct Item {
  enum class Kind { Entry, Service, Raw } kind = Kind::Entry;
  Entry entry;
  ServiceBlock service;
  std::string raw;
};

struct Job {
  ArchiveOptions options;
  std::string output;
  std::vector<Item> items;
  std::optional<TreeShape> tree;
  uint64_t serviceBlocks = 0;
  bool printVolumes = false;
  bool help = false;
};

extern const char* const kUsage;

// nullopt and `error` set on a bad command line.
std::optional<Job> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

}  // namespace rarwriter
