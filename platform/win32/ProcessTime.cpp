#include "platform/ProcessTime.h"

#include <windows.h>

namespace plume {
// The C library's clock() counts wall time on Windows; the process's own times are asked for.
int64_t ProcessCpuMicroseconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto us = [](const FILETIME& t) {
    return static_cast<int64_t>((uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime) / 10);
  };
  return us(kernel) + us(user);
}
}  // namespace plume
