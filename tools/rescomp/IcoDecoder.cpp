/*
 * Decodes every image of an icon file into top-down RGBA pixels, or reports the first problem
 * found. DecodeIco walks the directory and gives DecodeBitmap a ByteReader limited to that image's
 * bytes, so offsets inside an image count from its own start. The accessors do not check bounds
 * themselves; each group of reads relies on an earlier Has call. An error leaves the result
 * without images.
 */
#include "IcoDecoder.h"

namespace rescomp {
namespace {

constexpr int kMaxSide = 256;

class ByteReader {
 public:
  ByteReader(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
      : bytes_(bytes), begin_(offset), end_(offset + size) {}

  bool Has(size_t offset, size_t count) const {
    // The count is compared with the bytes left instead of being added to the offset, so a huge
    // count cannot wrap round and pass. The first test keeps that subtraction from going below
    // zero.
    return begin_ + offset <= end_ && count <= end_ - (begin_ + offset);
  }
  uint8_t U8(size_t offset) const { return bytes_[begin_ + offset]; }
  uint16_t U16(size_t offset) const { return static_cast<uint16_t>(U8(offset) | (U8(offset + 1) << 8)); }
  uint32_t U32(size_t offset) const { return U16(offset) | (static_cast<uint32_t>(U16(offset + 2)) << 16); }

 private:
  // Held by reference: the vector must outlive the reader.
  const std::vector<uint8_t>& bytes_;
  size_t begin_, end_;
};

// Rows are padded to 4-byte multiples: 33 pixels at 1 bit give (33 + 31) / 32 = 2 words, 8 bytes.
size_t RowBytes(int width, int bpp) { return ((static_cast<size_t>(width) * bpp + 31) / 32) * 4; }

// One BITMAPINFOHEADER-based image: header, palette, colour rows, mask rows;
// rows are stored bottom up.
std::optional<std::string> DecodeBitmap(const ByteReader& data, DecodedIconImage& image) {
  if (!data.Has(0, 40)) return "image header is truncated";
  if (data.U8(0) == 0x89 && data.U8(1) == 'P' && data.U8(2) == 'N' && data.U8(3) == 'G')
    return "PNG-compressed icon images are not supported";
  uint32_t headerSize = data.U32(0);
  int32_t width = static_cast<int32_t>(data.U32(4));
  // The stored height counts colour rows and mask rows together, so a 32-pixel icon says 64. Odd,
  // zero and negative values are refused below.
  int32_t doubledHeight = static_cast<int32_t>(data.U32(8));
  int bpp = data.U16(14);
  uint32_t compression = data.U32(16);
  uint32_t colorsUsed = data.U32(32);
  if (headerSize < 40) return "unknown image header";
  if (compression != 0) return "compressed icon bitmaps are not supported";
  if (width <= 0 || width > kMaxSide || doubledHeight <= 0 || doubledHeight % 2 != 0 || doubledHeight / 2 > kMaxSide)
    return "image size out of range";
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
    return "unsupported colour depth of " + std::to_string(bpp) + " bits";
  int height = doubledHeight / 2;

  size_t paletteSize = 0;
  if (bpp <= 8) {
    size_t maxColors = size_t{1} << bpp;
    // Zero means a full palette, such as 16 colours at 4 bits; a smaller count moves the pixel
    // rows forward, as each entry takes 4 bytes.
    paletteSize = colorsUsed == 0 ? maxColors : colorsUsed;
    if (paletteSize > maxColors) return "palette larger than the colour depth allows";
  }
  size_t paletteOffset = headerSize;
  size_t xorOffset = paletteOffset + paletteSize * 4;
  size_t xorRow = RowBytes(width, bpp), andRow = RowBytes(width, 1);
  size_t andOffset = xorOffset + xorRow * height;
  // These three ranges cover all reads in the pixel loop, provided the palette index is checked
  // there against paletteSize.
  if (!data.Has(paletteOffset, paletteSize * 4) || !data.Has(xorOffset, xorRow * height) ||
      !data.Has(andOffset, andRow * height))
    return "image data is truncated";

  image.width = width;
  image.height = height;
  image.bitsPerPixel = bpp;
  image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    size_t row = xorOffset + xorRow * (height - 1 - y);
    size_t maskRow = andOffset + andRow * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint8_t* out = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
      uint8_t b, g, r, a = 0xFF;
      if (bpp <= 8) {
        size_t bit = static_cast<size_t>(x) * bpp;
        // Leftmost pixels sit in the high bits. At 4 bits, x = 2 starts at bit 8 and shifts byte 1
        // by 4; x = 3 starts at bit 12 and shifts it by 0.
        unsigned index = (data.U8(row + bit / 8) >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        if (index >= paletteSize) return "pixel refers past the palette";
        size_t entry = paletteOffset + index * 4;
        b = data.U8(entry), g = data.U8(entry + 1), r = data.U8(entry + 2);
      } else {
        size_t p = row + static_cast<size_t>(x) * (bpp / 8);
        b = data.U8(p), g = data.U8(p + 1), r = data.U8(p + 2);
        if (bpp == 32) a = data.U8(p + 3);
      }
      bool masked = (data.U8(maskRow + x / 8) >> (7 - x % 8)) & 1;
      // At 32 bits the pixel's own alpha byte decides and the mask is ignored; at lower depths a
      // set mask bit makes the pixel transparent.
      if (bpp != 32 && masked) a = 0;
      if (a == 0) r = g = b = 0;  // what shows through a transparent pixel is not the icon's colour
      out[0] = r, out[1] = g, out[2] = b, out[3] = a;
    }
  }
  return std::nullopt;
}

}  // namespace

IcoDecodeResult DecodeIco(const std::vector<uint8_t>& bytes) {
  IcoDecodeResult result;
  ByteReader file(bytes, 0, bytes.size());
  if (!file.Has(0, 6) || file.U16(0) != 0 || file.U16(2) != 1) {
    result.error = "not an icon file";
    return result;
  }
  unsigned count = file.U16(4);
  if (count == 0 || !file.Has(6, count * 16u)) {
    result.error = count == 0 ? "icon file holds no image" : "icon directory is truncated";
    return result;
  }
  for (unsigned i = 0; i < count; ++i) {
    size_t entry = 6 + i * 16u;
    uint32_t size = file.U32(entry + 8), offset = file.U32(entry + 12);
    auto fail = [&](const std::string& why) {
      // Images decoded before the bad one are dropped too, so callers never get a partial set
      // along with an error.
      result.images.clear();
      result.error = "image " + std::to_string(i + 1) + ": " + why;
      return result;
    };
    if (!file.Has(offset, size)) return fail("lies outside the file");
    DecodedIconImage image;
    if (auto error = DecodeBitmap(ByteReader(bytes, offset, size), image)) return fail(*error);
    // A directory byte cannot hold 256, so that size is stored as 0.
    int dirWidth = file.U8(entry) == 0 ? 256 : file.U8(entry);
    int dirHeight = file.U8(entry + 1) == 0 ? 256 : file.U8(entry + 1);
    if (dirWidth != image.width || dirHeight != image.height)
      return fail("directory says " + std::to_string(dirWidth) + "x" + std::to_string(dirHeight) +
                  " but the bitmap is " + std::to_string(image.width) + "x" + std::to_string(image.height));
    result.images.push_back(std::move(image));
  }
  return result;
}

}  // namespace rescomp
