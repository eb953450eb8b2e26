// The timing loop of the RAR4 decoder benches: every compressed entry of an
// archive (or volume set) decoded from memory into a CRC32, a warm-up run and
// then N timed ones, best and median printed.
//
//   return tamblo::bench::RunRar4Decodes(argc, argv, [] {
//     return [d = unrar::MakeRar29Decoder()](const tamblo::test::PackedEntry&) -> unrar::Decoder& { return *d; };
//   });
//
// The argument makes, for each run, fresh decoders and the choice among them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DecodeHarness.h"
#include "Rar4PackedData.h"
#include "RarLibrary.h"

namespace tamblo::bench {

template <class MakeDecoders>
int RunRar4Decodes(int argc, char** argv, MakeDecoders makeDecoders) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FIRST_VOLUME [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<test::PackedEntry> entries;
  if (!test::ReadPackedEntries(test::VolumeSet(argv[1]), &entries)) {
    std::fprintf(stderr, "cannot walk %s\n", argv[1]);
    return 1;
  }
  std::vector<double> times;
  uint64_t bytes = 0;
  for (int run = 0; run <= runs; ++run) {
    auto decoderFor = makeDecoders();
    bytes = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& e : entries) {
      if (e.directory || e.method == 0x30 || e.encrypted) continue;
      const unrar::DecodeParams p = test::DecodeParamsOf(e);
      test::MemorySource in(e.data);
      test::CrcSink out;
      int r = decoderFor(e).DecodeEntry(in, out, p);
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

}  // namespace tamblo::bench
