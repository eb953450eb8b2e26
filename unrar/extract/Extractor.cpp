#include "Extractor.h"

#include "ArchiveExtractor.h"

namespace unrar {

std::unique_ptr<Extractor> Extractor::Create(const std::vector<std::string>& volumes, bool solidArchive) {
  return std::make_unique<ArchiveExtractor>(volumes, solidArchive);
}

}  // namespace unrar
