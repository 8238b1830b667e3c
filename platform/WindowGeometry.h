#pragma once
// Windows of other clients: asking for one's inner size, or learning that it is gone.
#include <cstdint>
#include <optional>

namespace plume {

struct WindowSize {
  int Width = 0;
  int Height = 0;
};

// The window's inner size; nullopt when no such window exists (any more) or there is no
// connection to the display (on X11, the shell's own connection, platform/x11/Connection.h).
std::optional<WindowSize> QueryWindowSize(uint64_t window);

}  // namespace plume
