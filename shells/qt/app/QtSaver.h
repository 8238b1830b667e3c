#pragma once
// The Qt shell's saver program, as a call: the program's main is this call alone, and a
// measuring build of the same saver (bench/saver) adds its watcher around it.
#include <functional>

namespace plume {

// Runs the saver for the command line; `afterSettingsLoaded` runs once the settings are read
// (nothing in the shipped program). Returns the exit status.
int RunQtSaver(int argc, char** argv, const std::function<void()>& afterSettingsLoaded = {});

}  // namespace plume
