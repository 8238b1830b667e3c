/*
 * Truncates steady-clock milliseconds to 32 bits, so the count wraps about every 49.7 days.
 */
#include "platform/Tick.h"

#include <chrono>

namespace plume {
uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace plume
