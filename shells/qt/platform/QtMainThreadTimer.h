#pragma once
// The main-thread timers of the Qt shell: QTimers on the application's event loop.
#include "platform/MainThreadTimer.h"

namespace plume {

std::unique_ptr<MainThreadTimer> MakeQtMainThreadTimer(std::function<void()> onTimeout, bool singleShot);

}  // namespace plume
