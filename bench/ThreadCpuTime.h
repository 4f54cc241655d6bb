#pragma once

#include <time.h>

// This thread's CPU time in seconds: on a loaded machine a wall-clock figure also counts the waits
// for a core.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
