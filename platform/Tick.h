#pragma once
// A monotonic millisecond counter that wraps like a 32-bit tick count.
#include <cstdint>

namespace plume {
uint32_t TickCount();
}
