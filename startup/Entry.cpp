#include "startup/Entry.h"

namespace plume {

int RunEntry(const std::vector<std::string>& args, const std::string& programPath, const EntryServices& s) {
  // A second copy ends at once, in every mode, before reading anything.
  if (s.acquireInstanceLock && !s.acquireInstanceLock()) return 0;

  ParseCommandLine(args, s.foregroundWindow);
  ReadHandedWindow(args, s.handedWindowVariable ? s.handedWindowVariable() : nullptr);

  if (s.loadSettings) s.loadSettings(programPath);

  if (RunMode == TRunMode::rmChangePassword) {
    if (ParentHandle != 0 && s.changePassword) s.changePassword();
    return 0;  // no window in this mode
  }

  const int status = s.runWindow ? s.runWindow(RunMode) : 0;

  // A daemon that handed us its window keeps the focus business to itself.
  if (RunMode == TRunMode::rmRun && HandedWindow == 0 && PreviousForegroundWindow != 0 && s.setForegroundWindow)
    s.setForegroundWindow(PreviousForegroundWindow);
  return status;
}

}  // namespace plume
