// Runs a fuzz target's checks over the files named on the command line
// (seeds, minimised crashes; --fixtures for the real archives the tests
// use), without libFuzzer: the same invariants then hold in every build,
// not only the fuzzing one. Exit status 77 when the real archives asked
// for are not there, or when there is nothing at all to replay.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxInput = 4u << 20;  // larger fixtures are exercised by the module tests

void RunFile(const fs::path& path, int& count) {
  if (fs::file_size(path) > kMaxInput) return;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  ++count;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--fixtures") {
      inputs.push_back(fs::absolute(argv[i]));
    } else if (fs::is_directory(test_support::FixtureDir())) {
      inputs.push_back(test_support::FixtureDir());
      // The old methods' archives come only with ../shared.
      if (fs::is_directory(test_support::OldFixtureDir())) inputs.push_back(test_support::OldFixtureDir());
    } else {
      std::printf("SKIPPED: no real archives in %s\n", test_support::FixtureDir().c_str());
      return 77;
    }
  }
  int count = 0;
  for (const fs::path& arg : inputs) {
    if (fs::is_directory(arg)) {
      for (const auto& entry : fs::directory_iterator(arg))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') RunFile(entry.path(), count);
    } else {
      RunFile(arg, count);
    }
  }
  if (count == 0) {
    std::printf("SKIPPED: no inputs to replay (the real archives that seed this target are missing)\n");
    return 77;
  }
  std::printf("%d inputs checked\n", count);
  return 0;
}
