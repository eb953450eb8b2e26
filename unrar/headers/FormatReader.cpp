/*
 * Maps a RAR format number to its header reader; a number other than 4 or 5 gives null.
 */
#include "FormatReader.h"

#include "Rar4HeaderReader.h"
#include "Rar5HeaderReader.h"

namespace unrar {

std::unique_ptr<FormatReader> FormatReader::Create(int format, VolumeFile& file) {
  if (format == 4) return std::make_unique<Rar4HeaderReader>(file);
  if (format == 5) return std::make_unique<Rar5HeaderReader>(file);
  return nullptr;
}

}  // namespace unrar
