#pragma once
// The window that has the focus, and giving it back after a full-screen run. On X11 through
// the window manager's _NET_ACTIVE_WINDOW; without a display both do nothing. Also whether
// an X server can be reached at all.
#include <cstdint>
#include <string>

namespace plume {
uint64_t GetForegroundWindow();
void SetForegroundWindow(uint64_t window);
// Why no X server can be reached ("DISPLAY is not set", "cannot open display :5"); empty
// when one answers.
std::string X11DisplayProblem();
}  // namespace plume
