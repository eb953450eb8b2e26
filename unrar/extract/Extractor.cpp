#include "Extractor.h"

#include "ArchiveExtractor.h"

namespace unrar {

std::unique_ptr<Extractor> Extractor::Create(const std::vector<std::string>& volumes, bool solidArchive,
                                             EntryUnlocker* unlocker) {
  return std::make_unique<ArchiveExtractor>(volumes, solidArchive, unlocker);
}

}  // namespace unrar
