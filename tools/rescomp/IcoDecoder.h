// Reads a Windows icon file (.ico) with bitmap images into RGBA pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rescomp {

struct DecodedIconImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;       // of the source bitmap
  std::vector<uint8_t> rgba;  // rows top to bottom; alpha 0 where the AND mask is set
};

struct IcoDecodeResult {
  std::vector<DecodedIconImage> images;  // in the file's order
  std::optional<std::string> error;      // set when the file is not a usable icon
};

// Images may be 1, 4, 8, 24 or 32 bits per pixel; a 32-bit image carries its
// own alpha, the others take transparency from the AND mask. PNG-compressed
// images are refused.
IcoDecodeResult DecodeIco(const std::vector<uint8_t>& bytes);

}  // namespace rescomp
