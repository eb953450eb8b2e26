// tamblo-bench-extract-progress: what the progress window costs an
// extraction of many small files. The wrapper extracts the same archive
// into a fresh folder, runs taking turns: without a progress seam (the
// module gets no callback), and with the program's own progress window
// (CProgressDialog) on a backend that pumps no more often than the GTK one.
//
//   tamblo-bench-extract-progress RUNS ARCHIVE WORK_FOLDER
//
// Prints every run (wall time, and the process's processor time, which the
// disk's noise touches less) and the medians of each kind. Needs
// "unrar.dll" beside the executable; no display.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CProgressDialog.h"
#include "CRarArchive.h"
#include "HeadlessBackend.h"

namespace {

using Clock = std::chrono::steady_clock;

// The headless backend at the GTK backend's pace, so the window refreshes
// (and pumps) as often as it would on a screen.
class PacedBackend final : public platform::HeadlessBackend {
public:
  int PumpIntervalMs() const override { return 40; }
};

struct Times {
  double wall;
  double cpu;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Times ExtractOnce(CRarArchive& archive, const std::filesystem::path& folder, bool withWindow) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  archive.SetDestFolder(folder.string().c_str());
  const Clock::time_point start = Clock::now();
  const double cpuStart = CpuSeconds();
  bool extracted = false;
  if (withWindow) {
    CProgressDialog progress("bench.rar", nullptr);
    archive.SetExtractProgress(&progress);
    extracted = archive.Extract();
    archive.SetExtractProgress(nullptr);
    progress.Close();
  } else {
    extracted = archive.Extract();
  }
  const Times times{std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds() - cpuStart};
  if (!extracted) {
    std::fprintf(stderr, "extraction failed: %s\n", static_cast<const char*>(archive.GetError()));
    std::exit(1);
  }
  return times;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s RUNS ARCHIVE WORK_FOLDER\n", argv[0]);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  platform::InstallBackend(std::make_unique<PacedBackend>());
  CRarArchive archive;
  if (!archive.Open(argv[2])) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[2], static_cast<const char*>(archive.GetError()));
    return 1;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[3]) / "out";
  std::vector<double> wallWithout, wallWith, cpuWithout, cpuWith;
  ExtractOnce(archive, folder, false);  // warms the page cache and the folders' first creation
  for (int run = 0; run < runs; ++run) {
    const Times without = ExtractOnce(archive, folder, false);
    const Times with = ExtractOnce(archive, folder, true);
    wallWithout.push_back(without.wall);
    cpuWithout.push_back(without.cpu);
    wallWith.push_back(with.wall);
    cpuWith.push_back(with.cpu);
    std::printf("run %d: without %.3f s (cpu %.3f s), with the progress window %.3f s (cpu %.3f s)\n", run + 1,
                without.wall, without.cpu, with.wall, with.cpu);
  }
  std::filesystem::remove_all(folder);
  const auto report = [runs](const char* what, const std::vector<double>& before, const std::vector<double>& after) {
    const double b = Median(before);
    const double a = Median(after);
    std::printf("median of %d, %s: without %.3f s, with %.3f s, %+.1f%%\n", runs, what, b, a, (a / b - 1.0) * 100.0);
  };
  report("wall", wallWithout, wallWith);
  report("cpu", cpuWithout, cpuWith);
  platform::UninstallBackend();
  return 0;
}
