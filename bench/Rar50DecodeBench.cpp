// The RAR 5.0 decoder alone, for comparison with whole extractors: every
// compressed entry of an archive (or volume set) read from the files, decoded
// with its CRC32 checked, and written to DIR/<entry number> when a folder is
// given (plain write(2) calls, no fsync), as bsdtar -xf and unar do. One run;
// the script around it alternates runs and fresh folders.
//
//   tamblo-bench-rar5 FIRST_VOLUME [DIR]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "DecodeHarness.h"
#include "Rar4PackedData.h"
#include "Rar5PackedData.h"
#include "RarLibrary.h"
#include "verify/Crc32.h"

namespace {

class FileSink final : public unrar::UnpackSink {
public:
  explicit FileSink(int fd) : fd_(fd) {}
  int Put(const uint8_t* data, std::size_t size) override {
    crc = unrar::Crc32::Update(crc, data, size);
    count += size;
    while (fd_ >= 0 && size > 0) {
      const ssize_t n = write(fd_, data, size);
      if (n <= 0) return RAR_WRITE_ERROR;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return RAR_SUCCESS;
  }
  uint32_t crc = 0;
  uint64_t count = 0;

private:
  int fd_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FIRST_VOLUME [DIR]\n", argv[0]);
    return 2;
  }
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<tamblo::test::Packed5Entry> entries;
  if (!tamblo::test::ReadPacked5Entries(tamblo::test::VolumeSet(argv[1]), &entries)) {
    std::fprintf(stderr, "cannot walk %s\n", argv[1]);
    return 1;
  }
  const auto t1 = std::chrono::steady_clock::now();
  auto decoder = unrar::MakeRar50Decoder();
  uint64_t bytes = 0;
  int index = 0;
  for (const auto& e : entries) {
    if (e.directory || e.method == 0 || e.encrypted || e.redirected) continue;
    int fd = -1;
    if (argc > 2) {
      const std::string path = std::string(argv[2]) + "/" + std::to_string(index++);
      fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) return 1;
    }
    unrar::DecodeParams p;
    p.format = 5;
    p.unpVersion = e.version;
    p.windowSize = e.windowSize;
    p.unpackedSize = e.unpackedSize;
    p.solid = e.solid;
    tamblo::test::MemorySource in(e.data);
    FileSink out(fd);
    const int r = decoder->DecodeEntry(in, out, p);
    if (fd >= 0) close(fd);
    if (r != RAR_SUCCESS || (e.hasCrc && out.crc != e.crc32)) {
      std::fprintf(stderr, "%s: result %d, crc %s\n", e.name.c_str(), r, out.crc == e.crc32 ? "ok" : "wrong");
      return 1;
    }
    bytes += out.count;
  }
  const auto t2 = std::chrono::steady_clock::now();
  const double read = std::chrono::duration<double>(t1 - t0).count();
  const double decode = std::chrono::duration<double>(t2 - t1).count();
  std::printf("%llu bytes: read %.3f s, decode%s %.3f s (%.0f MB/s)\n", static_cast<unsigned long long>(bytes), read,
              argc > 2 ? "+write" : "", decode, bytes / decode / 1e6);
  return 0;
}
