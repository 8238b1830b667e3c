#pragma once
// The settings dialog of the Windows saver: the program's only window in its configuration
// modes. The entry has loaded SaverSetting and the lists; OK stores the controls into
// SaverSetting and writes the settings file, Cancel and the system's close write nothing.
#include <windows.h>

namespace plume {

// Shows the dialog (owned by `owner`, which may be null) until it closes; returns the
// process's exit status.
int RunSettingsDialog(HINSTANCE instance, HWND owner);

}  // namespace plume
