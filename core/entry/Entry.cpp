#include "core/entry/Entry.h"

#include "core/Version.h"

namespace plume {

namespace {

// The X11 window of another program that the run draws into (the preview's parent, a
// daemon's window); 0 when the run has a window of its own.
uint64_t ForeignWindowOfRun() {
  if (RunMode == TRunMode::rmPreview) return ParentHandle;
  if (RunMode == TRunMode::rmRun) return HandedWindow;
  return 0;
}

// A screen-saver daemon starts one copy per monitor, each drawing into the window the
// daemon made for it: such copies run side by side.
bool DrawsIntoADaemonWindow(const std::vector<std::string>& args, const char* environmentWindow) {
  ParseCommandLine(args);
  ReadHandedWindow(args, environmentWindow);
  return RunMode == TRunMode::rmRun && HandedWindow != 0;
}

}  // namespace

DisplaySystem DisplayOfRun() {
  if (ForeignWindowOfRun() != 0) return DisplaySystem::X11;
  return RunMode == TRunMode::rmRun ? DisplaySystem::WaylandFirst : DisplaySystem::Default;
}

int RunEntry(const std::vector<std::string>& args, const std::string& programPath, const EntryServices& s) {
  // Asked for its version, the runtime answers without touching the single-instance lock,
  // so a running show does not hide the answer. Other "-" switches stay run modes.
  if (!args.empty() && IsVersionOption(args[0])) {
    if (s.printLine) s.printLine(VersionLine(kPackageName));
    return 0;
  }

  const char* environmentWindow = s.handedWindowVariable ? s.handedWindowVariable() : nullptr;
  // A second copy ends at once, in every mode, before reading anything; but for the copies
  // a daemon started for its windows.
  if (s.acquireInstanceLock && !DrawsIntoADaemonWindow(args, environmentWindow) && !s.acquireInstanceLock()) return 0;

  ParseCommandLine(args, s.foregroundWindow);
  ReadHandedWindow(args, environmentWindow);

  // Without an X server a run that draws into another program's window could show
  // nothing, so it ends at once and says why.
  if (s.useDisplay && RunMode != TRunMode::rmChangePassword) {
    const std::string reason = s.useDisplay(DisplayOfRun());
    if (!reason.empty()) {
      if (s.reportFailure)
        s.reportFailure("cannot draw into X11 window " + std::to_string(ForeignWindowOfRun()) + ": no X server (" +
                        reason + ")");
      return 1;
    }
  }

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
