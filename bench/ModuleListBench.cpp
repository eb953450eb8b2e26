// Listing speed of the RAR module on its own, beside `bsdtar -tf`, on
// writer-made archives of many small stored entries (both formats).
// Run by hand from a release build:
//   bin/tamblo-bench-module-list [ENTRIES] [RUNS]
// The module is driven exactly as the archive wrapper drives it: read a
// header, skip, repeat. Figures are wall-clock medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RarWriter.h"
#include "RarLibrary.h"

extern "C" {
RAR_HANDLE RAROpenArchiveEx(RAROpenArchiveDataEx* data);
int RARCloseArchive(RAR_HANDLE handle);
int RARReadHeaderEx(RAR_HANDLE handle, RARHeaderDataEx* data);
int RARProcessFile(RAR_HANDLE handle, int operation, const char* destPath, const char* destName);
}

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Takes its own copy, so sorting leaves the caller's list in run order. Five values give index 2,
// the third smallest; four also give index 2, the upper of the middle pair. At least one value is
// required.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool Make(const std::string& path, rarwriter::Format format, int entries) {
  rarwriter::ArchiveOptions options;
  options.format = format;
  rarwriter::RarWriter writer;
  if (!writer.Open(path, options)) return false;
  for (int i = 0; i < entries; ++i) {
    char name[64];
    // Integer division puts a thousand entries in each folder: entry 12345 becomes
    // dir012/file012345.txt.
    std::snprintf(name, sizeof name, "dir%03d/file%06d.txt", i / 1000, i);
    // Contents cycle through 100 to 149 bytes, so entry 75 holds 125 bytes.
    if (!writer.Add(rarwriter::Entry::File(name, std::string(100 + i % 50, 'x')))) return false;
  }
  return writer.Close();
}

long ListWithModule(const std::string& path) {
  RAROpenArchiveDataEx open{};
  open.ArcName = path.c_str();
  open.OpenMode = RAR_OM_LIST;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  // The -1 can't equal an entry count of zero or more, so main reports a failed open as a
  // mismatch.
  if (handle == nullptr) return -1;
  static RARHeaderDataEx header;
  // Any non-zero result ends the loop, whether end of archive or an error, so only the count shows
  // that a listing stopped early.
  long count = 0;
  while (RARReadHeaderEx(handle, &header) == 0 && RARProcessFile(handle, RAR_SKIP, nullptr, nullptr) == 0) ++count;
  RARCloseArchive(handle);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string dir = (std::filesystem::temp_directory_path() / "tamblo-module-list-bench").string();
  std::filesystem::create_directories(dir);
  std::printf("%-6s %9s %12s %12s %7s\n", "format", "entries", "module s", "bsdtar s", "ratio");
  for (auto [format, label] : {std::pair{rarwriter::Format::Rar4, "RAR4"}, std::pair{rarwriter::Format::Rar5, "RAR5"}}) {
    const std::string path = dir + "/" + label + ".rar";
    if (!Make(path, format, entries)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::vector<double> module, bsdtar;
    // Both listers take turns within each run, so a change in machine load tends to touch both
    // medians.
    for (int run = 0; run < runs; ++run) {
      auto start = Clock::now();
      long listed = ListWithModule(path);
      // The clock is read before the count is checked, which keeps printing out of the timing.
      module.push_back(Seconds(Clock::now() - start));
      if (listed != entries) std::fprintf(stderr, "module listed %ld of %d\n", listed, entries);
      start = Clock::now();
      // This time includes starting a shell and the bsdtar process, while the module runs inside
      // this one.
      int status = std::system(("bsdtar -tf '" + path + "' > /dev/null").c_str());
      bsdtar.push_back(Seconds(Clock::now() - start));
      if (status != 0) std::fprintf(stderr, "bsdtar failed\n");
    }
    double m = Median(module), b = Median(bsdtar);
    // The ratio is bsdtar time over module time: 0.5 s against 0.1 s prints 5.0x, and above 1 the
    // module is faster.
    std::printf("%-6s %9d %12.4f %12.4f %6.1fx\n", label, entries, m, b, b / m);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
