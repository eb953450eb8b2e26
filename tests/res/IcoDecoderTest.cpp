// Decoding icon files: pixel order, palette and mask, and refusing bad files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "IcoDecoder.h"

namespace {

using rescomp::DecodeIco;

// Writes little-endian, as icon files are: 0x1234 becomes 0x34, 0x12. It overwrites bytes in
// place, so the vector must already reach past at + 1.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = v & 0xFF, b[at + 1] = v >> 8; }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { Put16(b, at, v & 0xFFFF), Put16(b, at + 2, v >> 16); }

// A 2x2, 4-bit icon. Top row: index 1 (red), index 2 (green, but masked);
// bottom row: index 3 (blue), index 0 (black). Rows are stored bottom first.
std::vector<uint8_t> TinyIcon() {
  const size_t image = 6 + 16, palette = image + 40, pixels = palette + 16 * 4, mask = pixels + 2 * 4;
  std::vector<uint8_t> b(mask + 2 * 4, 0);
  Put16(b, 2, 1);
  Put16(b, 4, 1);
  b[6] = 2, b[7] = 2, b[8] = 16;
  Put16(b, 10, 1);
  Put16(b, 12, 4);
  Put32(b, 14, static_cast<uint32_t>(b.size() - image));
  Put32(b, 18, static_cast<uint32_t>(image));
  Put32(b, image, 40);
  Put32(b, image + 4, 2);
  Put32(b, image + 8, 4);  // colour and mask halves
  Put16(b, image + 12, 1);
  Put16(b, image + 14, 4);
  const uint8_t bgr[4][3] = {{0, 0, 0}, {0, 0, 0xFF}, {0, 0xFF, 0}, {0xFF, 0, 0}};
  for (int i = 0; i < 4; ++i) std::memcpy(&b[palette + i * 4], bgr[i], 3);
  b[pixels] = 0x30;      // bottom row: 3, 0
  b[pixels + 4] = 0x12;  // top row: 1, 2
  b[mask + 4] = 0x40;    // top row, second pixel see-through
  return b;
}

TEST(IcoDecoder, ReadsRowsPaletteAndMask) {
  auto result = DecodeIco(TinyIcon());
  ASSERT_FALSE(result.error) << *result.error;
  ASSERT_EQ(result.images.size(), 1u);
  const auto& image = result.images[0];
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.bitsPerPixel, 4);
  const std::vector<uint8_t> expected = {
      0xFF, 0, 0,    0xFF, /* masked */ 0,
      0,    0, 0,  // top
      0,    0, 0xFF, 0xFF, 0,
      0,    0, 0xFF,  // bottom
  };
  EXPECT_EQ(image.rgba, expected);
}

TEST(IcoDecoder, RefusesBrokenFiles) {
  // Each entry spoils one field of a valid icon. Offset 22 is the bitmap header, so 22 + 14 is the
  // depth, 22 + 16 the compression and 22 + 32 the number of palette entries. A size of 0xFFFFFFFF
  // added to offset 22 would wrap to 21 in 32 bits and seem to fit. A 4-bit image can have 16
  // palette entries, so 17 is too many, while 2 leaves the higher indexes without a colour.
  struct Case {
    const char* what;
    void (*breakIt)(std::vector<uint8_t>&);
  } cases[] = {
      {"not an icon (cursor type)", [](std::vector<uint8_t>& b) { Put16(b, 2, 2); }},
      {"no images", [](std::vector<uint8_t>& b) { Put16(b, 4, 0); }},
      {"directory past the end", [](std::vector<uint8_t>& b) { Put16(b, 4, 200); }},
      {"image past the end", [](std::vector<uint8_t>& b) { Put32(b, 18, 0xFFFFFFF0u); }},
      {"size overflows", [](std::vector<uint8_t>& b) { Put32(b, 14, 0xFFFFFFFFu); }},
      {"PNG image", [](std::vector<uint8_t>& b) { std::memcpy(&b[22], "\x89PNG", 4); }},
      {"unknown depth", [](std::vector<uint8_t>& b) { Put16(b, 22 + 14, 5); }},
      {"compressed", [](std::vector<uint8_t>& b) { Put32(b, 22 + 16, 2); }},
      {"huge width", [](std::vector<uint8_t>& b) { Put32(b, 22 + 4, 0x7FFFFFFF); }},
      {"odd height", [](std::vector<uint8_t>& b) { Put32(b, 22 + 8, 3); }},
      {"directory disagrees", [](std::vector<uint8_t>& b) { b[6] = 3; }},
      {"palette too large", [](std::vector<uint8_t>& b) { Put32(b, 22 + 32, 17); }},
      {"pixel past the palette", [](std::vector<uint8_t>& b) { Put32(b, 22 + 32, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = TinyIcon();
    c.breakIt(bytes);
    auto result = DecodeIco(bytes);
    EXPECT_TRUE(result.error.has_value());
    EXPECT_TRUE(result.images.empty());
  }
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Where a cut can land on another check: every byte of the header and the
// directory, and the first and last bytes of every image; the rest of each
// image's data by a stride (a cut there meets the same size check, and
// every one of 370,000 cuts made this the suite's longest test under the
// sanitizers).
std::vector<size_t> CutsOf(const std::vector<uint8_t>& bytes) {
  std::vector<size_t> cuts;
  const size_t count = bytes[4] | bytes[5] << 8;
  const size_t directory = 6 + 16 * count;
  for (size_t n = 0; n < directory + 64 && n < bytes.size(); ++n) cuts.push_back(n);
  for (size_t i = 0; i < count; ++i) {
    const size_t size = Get32(bytes, 6 + 16 * i + 8), offset = Get32(bytes, 6 + 16 * i + 12);
    for (size_t n = offset; n < offset + size && n < bytes.size(); n += 257) cuts.push_back(n);
    for (size_t k = 0; k < 64 && k < size; ++k) cuts.push_back(offset + k), cuts.push_back(offset + size - 1 - k);
  }
  cuts.push_back(bytes.size() - 1);
  return cuts;
}

TEST(IcoDecoder, EveryTruncationOfTheProgramIconIsRefused) {
  std::ifstream in(TAMBLO_ICON_FILE, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  ASSERT_FALSE(DecodeIco(bytes).error);
  for (size_t n : CutsOf(bytes)) {
    if (n >= bytes.size()) continue;
    std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_TRUE(DecodeIco(prefix).error.has_value()) << n << " bytes";
  }
}

}  // namespace
