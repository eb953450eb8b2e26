// Runs a fuzz target's checks over the files named on the command line
// (fixtures, seeds, minimised crashes), without libFuzzer: the same
// invariants then hold in every build, not only the fuzzing one.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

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
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg = fs::absolute(argv[i]);
    if (fs::is_directory(arg)) {
      for (const auto& entry : fs::directory_iterator(arg))
        if (entry.is_regular_file()) RunFile(entry.path(), count);
    } else {
      RunFile(arg, count);
    }
  }
  std::printf("%d inputs checked\n", count);
  return count > 0 ? 0 : 1;
}
