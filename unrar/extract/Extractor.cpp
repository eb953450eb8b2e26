/*
 * Turns the caller's thread and memory figures into bounded settings, and builds the
 * ArchiveExtractor that stands behind the Extractor interface.
 */
#include "Extractor.h"

#include <algorithm>
#include <thread>

#include "ArchiveExtractor.h"
#include "RarLibrary.h"
#include "decode/LzWindow.h"

namespace unrar {

namespace {

constexpr unsigned kDefaultWorkers = 8;
constexpr unsigned kMaxWorkers = 64;
constexpr uint64_t kDefaultSoftLimit = uint64_t{256} << 20;

}  // namespace

AheadSettings AheadSettings::FromOpenRecord(unsigned threads, unsigned memoryMiB, unsigned maxMemoryMiB) {
  AheadSettings settings;
  if (threads == RAR_AHEAD_OFF) return settings;
  // hardware_concurrency may answer 0 when the count is unknown, which the clamp makes one worker;
  // 16 cores give 8, while an explicit 100 gives 64.
  settings.workers = threads != 0 ? std::min(threads, kMaxWorkers)
                                  : std::clamp(std::thread::hardware_concurrency(), 1u, kDefaultWorkers);
  // Never past what a decoder may map at all (see LzWindow::MemoryCap).
  const uint64_t ceiling = LzWindow::MemoryCap();
  settings.hardLimit = maxMemoryMiB != 0 ? std::min(uint64_t{maxMemoryMiB} << 20, ceiling) : ceiling / 3;
  // Capped by the hard limit: if that came out at 100 MiB, the default of 256 MiB becomes 100 as
  // well.
  settings.softLimit = std::min(memoryMiB != 0 ? uint64_t{memoryMiB} << 20 : kDefaultSoftLimit, settings.hardLimit);
  return settings;
}

std::unique_ptr<Extractor> Extractor::Create(const std::vector<std::string>& volumes, bool solidArchive,
                                             EntryUnlocker* unlocker, UpcomingEntries* upcoming,
                                             const AheadSettings& ahead) {
  // With no view of the coming entries nothing can be decoded ahead, so the settings fall back to
  // zero workers.
  return std::make_unique<ArchiveExtractor>(volumes, solidArchive, unlocker, upcoming,
                                            upcoming ? ahead : AheadSettings{});
}

}  // namespace unrar
