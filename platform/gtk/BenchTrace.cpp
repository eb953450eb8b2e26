#include "BenchTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform::gtk {
namespace {

const char* TraceFile() {
  static const char* const file = [] {
    const char* value = std::getenv("TAMBLO_BENCH_TRACE");
    return value && *value ? value : nullptr;
  }();
  return file;
}

}  // namespace

bool BenchTraceEnabled() { return TraceFile() != nullptr; }

void BenchTrace(const char* event, long detail) {
  const char* file = TraceFile();
  if (!file) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The resident set at that moment too, in KiB: where a load's memory goes.
  long residentPages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%*d %ld", &residentPages) != 1) residentPages = 0;
    std::fclose(statm);
  }
  // And the processor time of all the program's threads, which a busy machine disturbs less than the wall clock.
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  char line[192];
  const int length = std::snprintf(line, sizeof line, "%s %lld %ld %ld %lld\n", event,
                                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, detail,
                                   residentPages * (sysconf(_SC_PAGESIZE) / 1024),
                                   static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
  // One write per line with O_APPEND, so the driver never reads half a line.
  const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (length > 0) (void)!write(fd, line, static_cast<size_t>(length));
  close(fd);
}

}  // namespace platform::gtk
