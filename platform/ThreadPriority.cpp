/*
 * Maps a priority level to a POSIX nice value.
 */
#include "platform/ThreadPriority.h"

#include <algorithm>

namespace plume {

int NiceForPriority(int32_t level) {
  if (level <= -15) return 19;  // idle
  if (level >= 15) return -20;  // time-critical
  // Example: level 2 gives -10, level -3 gives 15.
  return std::clamp(-5 * level, -20, 19);
}

}  // namespace plume
