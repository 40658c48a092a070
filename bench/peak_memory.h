// The process's peak resident memory, for benchmarks that report what a load costs.
#pragma once

#include <sys/resource.h>

inline double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}
