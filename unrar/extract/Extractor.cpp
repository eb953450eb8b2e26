#include "Extractor.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "ArchiveExtractor.h"

namespace unrar {

namespace {

constexpr unsigned kMaxWorkers = 8;
constexpr unsigned kMaxWorkersAsked = 64;

unsigned AheadWorkers() {
  if (const char* asked = std::getenv("TAMBLO_EXTRACT_AHEAD")) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(asked, &end, 10);
    if (end != asked && *end == '\0') return static_cast<unsigned>(std::min<unsigned long>(n, kMaxWorkersAsked));
  }
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
}

}  // namespace

std::unique_ptr<Extractor> Extractor::Create(const std::vector<std::string>& volumes, bool solidArchive,
                                             EntryUnlocker* unlocker, UpcomingEntries* upcoming) {
  const unsigned workers = upcoming ? AheadWorkers() : 0;
  return std::make_unique<ArchiveExtractor>(volumes, solidArchive, unlocker, upcoming, workers);
}

}  // namespace unrar
