#include "platform/MainThreadTimer.h"

namespace plume {

// The event loop is the toolkit's here: the shell installs its timers.
std::unique_ptr<MainThreadTimer> MakeSystemMainThreadTimer(std::function<void()>, bool) { return nullptr; }

}  // namespace plume
