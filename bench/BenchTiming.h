// What the frame benchmarks share for their figures: a clock reading in seconds and the median of samples.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace benchtiming {

// The clock's reading in seconds (CLOCK_PROCESS_CPUTIME_ID for processor time, CLOCK_MONOTONIC for wall time).
inline double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace benchtiming
