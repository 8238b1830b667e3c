/*
 * Reports the CPU time used by all threads of this process, in microseconds.
 */
#include "platform/ProcessTime.h"

#include <time.h>

namespace plume {
int64_t ProcessCpuMicroseconds() {
  timespec t{};
  // A clock failure reads as 0.
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}
}  // namespace plume
