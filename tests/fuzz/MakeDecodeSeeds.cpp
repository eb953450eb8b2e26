// Seeds for the decode-only fuzz targets: every small compressed entry of
// the real archives (each folder that is here) as a DecodeInput, sorted by
// the decoder it needs, and the hand-made edge-case streams of the decoder
// tests.
//
//   fuzz-decode-seeds OUTDIR     writes OUTDIR/{rar15,rar20,rar29,ppmd,rar5}/*
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DecodeHarness.h"
#include "DecodeInput.h"
#include "Fixtures.h"
#include "HandStreams.h"
#include "Rar4PackedData.h"
#include "Rar5PackedData.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxPacked = 200000;    // below the fuzzer's input limit
constexpr uint64_t kMaxUnpacked = 16u << 20;  // what the input's size field holds

int written = 0;

void Write(const fs::path& dir, const std::string& name, const fuzz::DecodeInput& in, const std::vector<uint8_t>& packed) {
  if (packed.empty() || packed.size() > kMaxPacked || in.unpackedSize > kMaxUnpacked) return;
  fs::create_directories(dir);
  const std::vector<uint8_t> bytes = fuzz::MakeDecodeInput(in, packed.data(), packed.size());
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ++written;
}

uint8_t DictionaryOf(uint64_t windowSize) {
  uint8_t log = 0;
  while (log < 7 && (uint64_t{1} << (16 + log)) < windowSize) ++log;
  return log;
}

void FromArchives(const fs::path& out, const std::string& folder) {
  if (!fs::is_directory(folder)) return;
  for (const std::string& name : tamblo::test::FirstVolumesIn(folder)) {
    const std::string path = folder + "/" + name;
    std::vector<tamblo::test::PackedEntry> rar4;
    if (tamblo::test::ReadPackedEntries(tamblo::test::VolumeSet(path), &rar4)) {
      for (std::size_t i = 0; i < rar4.size(); ++i) {
        const auto& e = rar4[i];
        if (e.directory || e.encrypted || e.solid || e.method == 0x30 || e.data.empty()) continue;
        const char* family = e.unpVersion == 15 ? "rar15"
                           : e.unpVersion == 20 || e.unpVersion == 26 ? "rar20"
                           : (e.data[0] & 0x80) ? "ppmd" : "rar29";
        fuzz::DecodeInput in{static_cast<uint8_t>(i), static_cast<uint32_t>(e.unpackedSize), DictionaryOf(e.windowSize)};
        if (e.unpVersion == 26) in.dictionary |= 8;
        Write(out / family, name + "." + std::to_string(i), in, e.data);
      }
      continue;
    }
    std::vector<tamblo::test::Packed5Entry> rar5;
    tamblo::test::ReadPacked5Entries(tamblo::test::VolumeSet(path), &rar5);
    for (std::size_t i = 0; i < rar5.size(); ++i) {
      const auto& e = rar5[i];
      if (e.directory || e.encrypted || e.solid || e.redirected || e.method == 0 || e.version != 0) continue;
      Write(out / "rar5", name + "." + std::to_string(i),
            {static_cast<uint8_t>(i), static_cast<uint32_t>(e.unpackedSize), DictionaryOf(e.windowSize)}, e.data);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  // Every family's folder exists even when no archive feeds it (the old
  // methods' real archives come only with ../shared), so replays can tell
  // "nothing to replay" from a wrong path.
  for (const char* family : {"rar15", "rar20", "rar29", "ppmd", "rar5"}) fs::create_directories(out / family);
  for (const std::string& folder : {test_support::FixtureDir(), test_support::MoreFixtureDir(), test_support::OldFixtureDir()})
    FromArchives(out, folder);
  using namespace tamblo::test;
  const struct {
    const char* family;
    const char* name;
    Stream (*make)();
  } hand[] = {
      {"rar29", "zero-code-repeat", ZeroCodeRepeatAtTheEnd},
      {"rar29", "full-distance", Rar29FullDistanceAfterAShortMatch},
      {"rar29", "many-filters", Rar29ManySmallFilters},
      {"rar5", "many-filters", Rar5ManySmallFilters},
      {"rar5", "full-distance", Rar5FullDistanceAfterAShortMatch},
      {"rar29", "unknown-size", Rar29UnknownSize},
      {"rar5", "unknown-size", [] { return Rar5UnknownSize(true); }},
  };
  for (const auto& h : hand) {
    const Stream s = h.make();
    Write(out / h.family, std::string("hand-") + h.name,
          {0, static_cast<uint32_t>(s.unpackedSize), DictionaryOf(s.windowSize), s.sizeUnknown}, s.data);
  }
  std::printf("%d seeds written\n", written);
  return written > 0 ? 0 : 1;
}
