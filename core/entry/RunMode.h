#pragma once
// The run mode the command line chose, and the window handle it may carry.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plume {

enum class TRunMode : int32_t {
  rmDefault = 1,         // settings dialog
  rmConfigure = 2,       // settings dialog
  rmRun = 3,             // full-screen show
  rmPreview = 4,         // preview inside the window ParentHandle
  rmChangePassword = 5,  // password change for ParentHandle, no window
};

extern TRunMode RunMode;
// The X11 window id of the second argument (rmPreview, rmChangePassword); 0 when absent or
// not a number. Held as 64 bits: X11 ids are 29-bit values but hex input may be larger.
extern uint64_t ParentHandle;
// In rmRun: the window that had the focus when the command line was parsed; 0 otherwise.
extern uint64_t PreviousForegroundWindow;

// In rmRun: a window handed over by a screen-saver daemon to draw into (the id after
// "-window-id"/"--window-id", else the XSCREENSAVER_WINDOW environment value); 0 otherwise.
// The daemon then owns input, the cursor and the password.
extern uint64_t HandedWindow;

// Sets RunMode (and ParentHandle) from the arguments after the program name.
// `foregroundWindow` is asked only in rmRun.
void ParseCommandLine(const std::vector<std::string>& args,
                      const std::function<uint64_t()>& foregroundWindow = {});
// Sets HandedWindow from the arguments and the daemon's environment value (may be null).
void ReadHandedWindow(const std::vector<std::string>& args, const char* environmentWindow);
// Converts a window id written in decimal, "0x" hexadecimal or "$" hexadecimal; 0 on failure.
uint64_t ReadParentHandle(const std::string& text);

}  // namespace plume
