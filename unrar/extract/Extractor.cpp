#include "Extractor.h"

#include <new>

#include "archive/RarLibrary.h"
#include "ArchiveExtractor.h"

namespace unrar {

std::unique_ptr<Extractor> Extractor::Create(const std::vector<std::string>& volumes, int& result) {
  if (volumes.empty()) {
    result = RAR_BAD_PARAMETER;
    return nullptr;
  }
  auto extractor = std::unique_ptr<ArchiveExtractor>(new (std::nothrow) ArchiveExtractor());
  if (!extractor) {
    result = RAR_NO_MEMORY;
    return nullptr;
  }
  if (!extractor->Start(volumes)) {
    result = RAR_NOT_SUPPORTED;
    return nullptr;
  }
  result = RAR_SUCCESS;
  return extractor;
}

}  // namespace unrar
