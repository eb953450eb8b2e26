/*
 * Builds a complete PNG in memory and writes it to disk in one go. The pixel rows are first laid
 * out with a filter byte each, then compressed as a single zlib stream. The signature and three
 * chunks follow in the order the format requires, each chunk framed with its length and checksum.
 * The output file is opened only after compression has succeeded, so a failure before that leaves
 * an existing file untouched.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// PNG stores its numbers with the highest byte first: 300 is written as 00 00 01 2C.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length, which is why start is taken
  // after the length is written.
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBigEndian(out, static_cast<uint32_t>(crc));
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0) return false;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> raw;
  // Each row takes one extra byte for its filter type: a 16x16 image needs (64 + 1) * 16 = 1040
  // bytes.
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter type "none"
    raw.insert(raw.end(), rgba + y * rowBytes, rgba + (y + 1) * rowBytes);
  }
  // compressBound gives the largest size the result can have. packedSize goes in as that capacity
  // and comes back as the real length, to which the buffer is then cut.
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(raw.size())));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});

  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
  // release() hands the file over, so the deleter does not close it a second time. The close
  // result counts because buffered data may only reach the disk then, and fclose comes first so
  // that a short write still closes the file.
  return std::fclose(out.release()) == 0 && written;
}
