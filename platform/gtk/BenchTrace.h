// Timestamps for the load benchmark (bench/load-as-user.py), which runs the
// real program and cannot see inside it. With TAMBLO_BENCH_TRACE=FILE in the
// environment each event appends "EVENT NANOSECONDS DETAIL RESIDENT_KIB
// CPU_NANOSECONDS" to FILE: the time on the monotonic clock the driver also
// reads, the resident set, the processor time of all threads. Without it
// nothing happens.
#pragma once

namespace platform::gtk {

bool BenchTraceEnabled();
void BenchTrace(const char* event, long detail = 0);

}  // namespace platform::gtk
