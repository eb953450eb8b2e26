// tamblo-bench-extract-progress: what the progress window costs an
// extraction of many small files. The wrapper extracts the same archive
// into a fresh folder, runs taking turns: without a progress seam (the
// module gets no callback), and with the program's own progress window
// (CProgressDialog: the extraction on its worker, the reports posted to the
// window) on a backend that refreshes no more often than the GTK one.
//
//   tamblo-bench-extract-progress RUNS ARCHIVE WORK_FOLDER
//
// Prints every run (wall time, and the process's processor time, which the
// disk's noise touches less) and the medians of each kind. The runs with
// the window also time the seam itself from the wrapper's side (each call
// to the window, clock reads included), a figure the machine's noise does
// not drown. Needs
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

// The headless backend at the GTK backend's pace, so the worker posts as
// often as it would to a window on a screen.
class PacedBackend final : public platform::HeadlessBackend {
public:
  int RefreshIntervalMs() const override { return 16; }
};

struct Times {
  double wall;
  double cpu;
  double inSeam = 0;
  long calls = 0;
};

// Times every call into the window it passes on to.
class TimedProgress final : public ExtractProgress {
public:
  explicit TimedProgress(ExtractProgress& inner) : m_inner(inner) {}
  bool OnProgress(const char* entryName, uint64_t entryDone, uint64_t entrySize, uint64_t done,
                  uint64_t total) override {
    const Clock::time_point start = Clock::now();
    const bool goOn = m_inner.OnProgress(entryName, entryDone, entrySize, done, total);
    m_spent += Clock::now() - start;
    ++m_calls;
    return goOn;
  }
  double Seconds() const { return std::chrono::duration<double>(m_spent).count(); }
  long Calls() const { return m_calls; }

private:
  ExtractProgress& m_inner;
  Clock::duration m_spent{};
  long m_calls = 0;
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
  double inSeam = 0;
  long calls = 0;
  if (withWindow) {
    CProgressDialog progress("bench.rar", nullptr, CProgressDialog::Work::Extract, nullptr);
    extracted = progress.RunTask([&](CTaskChannel& channel) {
      TimedProgress timed(channel);
      archive.SetExtractProgress(&timed);
      const bool result = archive.Extract();
      archive.SetExtractProgress(nullptr);
      inSeam = timed.Seconds();
      calls = timed.Calls();
      return result;
    });
  } else {
    extracted = archive.Extract();
  }
  const Times times{std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds() - cpuStart, inSeam,
                    calls};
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
  std::vector<double> wallWithout, wallWith, cpuWithout, cpuWith, seam;
  ExtractOnce(archive, folder, false);  // warms the page cache and the folders' first creation
  for (int run = 0; run < runs; ++run) {
    const Times without = ExtractOnce(archive, folder, false);
    const Times with = ExtractOnce(archive, folder, true);
    wallWithout.push_back(without.wall);
    cpuWithout.push_back(without.cpu);
    wallWith.push_back(with.wall);
    cpuWith.push_back(with.cpu);
    seam.push_back(with.inSeam / with.wall);
    std::printf("run %d: without %.3f s (cpu %.3f s), with the progress window %.3f s (cpu %.3f s; "
                "%ld calls, %.1f ms in them)\n",
                run + 1, without.wall, without.cpu, with.wall, with.cpu, with.calls, with.inSeam * 1e3);
  }
  std::filesystem::remove_all(folder);
  const auto report = [runs](const char* what, const std::vector<double>& before, const std::vector<double>& after) {
    const double b = Median(before);
    const double a = Median(after);
    std::printf("median of %d, %s: without %.3f s, with %.3f s, %+.1f%%\n", runs, what, b, a, (a / b - 1.0) * 100.0);
  };
  report("wall", wallWithout, wallWith);
  report("cpu", cpuWithout, cpuWith);
  std::printf("median share of a run spent in the progress window: %.2f%%\n", Median(seam) * 100.0);
  platform::UninstallBackend();
  return 0;
}
