// The RAR 2.9 decoder alone: every compressed entry of an archive (or volume
// set) decoded from memory into a CRC32, best and median of N runs.
//
//   tamblo-bench-rar29 FIRST_VOLUME [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DecodeHarness.h"
#include "Rar4PackedData.h"
#include "RarLibrary.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FIRST_VOLUME [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<tamblo::test::PackedEntry> entries;
  if (!tamblo::test::ReadPackedEntries(tamblo::test::VolumeSet(argv[1]), &entries)) {
    std::fprintf(stderr, "cannot walk %s\n", argv[1]);
    return 1;
  }
  std::vector<double> times;
  uint64_t bytes = 0;
  for (int run = 0; run <= runs; ++run) {
    auto decoder = unrar::MakeRar29Decoder();
    bytes = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& e : entries) {
      if (e.directory || e.method == 0x30 || e.encrypted) continue;
      const unrar::DecodeParams p = tamblo::test::DecodeParamsOf(e);
      tamblo::test::MemorySource in(e.data);
      tamblo::test::CrcSink out;
      int r = decoder->DecodeEntry(in, out, p);
      if (r != RAR_SUCCESS || out.crc != e.crc32) {
        std::fprintf(stderr, "%s: result %d, crc %s\n", e.name.c_str(), r, out.crc == e.crc32 ? "ok" : "wrong");
        return 1;
      }
      bytes += out.count;
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (run > 0) times.push_back(s);  // the first run warms up
  }
  std::sort(times.begin(), times.end());
  std::printf("%llu bytes: best %.3f s (%.0f MB/s), median %.3f s\n", static_cast<unsigned long long>(bytes),
              times.front(), bytes / times.front() / 1e6, times[times.size() / 2]);
  return 0;
}
