#pragma once
// Asking the X server about a window of another client: its size, or that it is gone.
#include <cstdint>
#include <optional>

namespace plume {

struct WindowSize {
  int Width = 0;
  int Height = 0;
};

// The window's inner size; nullopt when no such window exists (any more) or there is no
// X11 connection.
std::optional<WindowSize> QueryWindowSize(uint64_t window);

}  // namespace plume
