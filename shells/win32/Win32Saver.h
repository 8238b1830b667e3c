#pragma once
// The Windows saver program, as a call: WinMain is this call alone, and a measuring build of
// the same saver (bench/saver) adds its watcher around it.
#include "shells/win32/Win32.h"

#include <functional>

namespace plume {

// Runs the saver for the process's command line; `afterSettingsLoaded` runs once the
// settings are read (nothing in the shipped program). Returns the exit status.
int RunWin32Saver(HINSTANCE instance, const std::function<void()>& afterSettingsLoaded = {});

}  // namespace plume
