#pragma once
// The program entry's order of work, with the services it uses passed in, so that the
// order and the run-mode dispatch can be tested without a display, a lock or windows.
#include <functional>
#include <string>
#include <vector>

#include "core/entry/RunMode.h"

namespace plume {

enum class DisplaySystem {
  Default,       // the toolkit's own choice (the settings dialog, a preview of its own)
  X11,           // drawing into another program's X11 window: X11 only, also in a Wayland session
  WaylandFirst,  // the full-screen show: a Wayland client where the session is Wayland, else X11
};

// The display system the parsed command line needs.
DisplaySystem DisplayOfRun();

struct EntryServices {
  // Prints one line on standard output (the version asked for with --version).
  std::function<void(const std::string&)> printLine;
  // Takes the single-instance lock; false when another copy holds it.
  std::function<bool()> acquireInstanceLock;
  // The start-up loading of the settings file and the content lists.
  std::function<void(const std::string& programPath)> loadSettings;
  // The platform's password change for ParentHandle.
  std::function<void()> changePassword;
  std::function<uint64_t()> foregroundWindow;
  // The window id a screen-saver daemon hands over in the environment (null when none).
  std::function<const char*()> handedWindowVariable;
  std::function<void(uint64_t)> setForegroundWindow;
  // Tells the toolkit which display system to use, before it starts; returns why that
  // system cannot be reached (empty when it can).
  std::function<std::string(DisplaySystem)> useDisplay;
  // Tells the user, in one line, why the run cannot start.
  std::function<void(const std::string&)> reportFailure;
  // Creates the window of the run mode and runs the event loop until it closes.
  // Returns the process exit status.
  std::function<int(TRunMode)> runWindow;
};

// The services every shell's program uses alike: the single-instance lock, the settings
// file (then `afterSettingsLoaded`, when given), the platform's password change, and the
// focus of other windows. The shell adds its display and window services.
EntryServices StandardEntryServices(std::function<void()> afterSettingsLoaded);

// "--version" as the first argument prints the runtime's version and ends with status 0
// before anything else (no lock, no settings, no display); every other argument list runs
// the mode it names.
int RunEntry(const std::vector<std::string>& args, const std::string& programPath, const EntryServices& services);

}  // namespace plume
