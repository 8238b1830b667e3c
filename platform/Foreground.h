#pragma once
// The window that has the focus, and giving it back after a full-screen run. On X11 through
// the window manager's _NET_ACTIVE_WINDOW; without a display both do nothing.
#include <cstdint>

namespace plume {
uint64_t GetForegroundWindow();
void SetForegroundWindow(uint64_t window);
}  // namespace plume
