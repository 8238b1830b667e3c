#pragma once
// A timer on the main thread's event loop, for the core's clocks that wait between events
// (the slide interval, the music player's position poll). A shell whose toolkit owns the
// event loop installs its own maker (the Qt shell's, over QTimer); otherwise the system's
// is used: Windows over the thread's message loop (platform/win32). Main thread only; the
// call never runs after the timer is destroyed.
#include <functional>
#include <memory>

namespace plume {

class MainThreadTimer {
 public:
  virtual ~MainThreadTimer() = default;
  // Arms the timer: `onTimeout` runs `ms` milliseconds from now (at least 0), and every
  // `ms` after that unless the timer is single-shot. Starting an armed timer restarts it.
  virtual void Start(int ms) = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
};

// A timer that calls `onTimeout` on the main thread; a single-shot one disarms itself
// before the call. Throws std::logic_error where there is no event loop to run it on (no
// shell installed a maker and the system has none).
std::unique_ptr<MainThreadTimer> MakeMainThreadTimer(std::function<void()> onTimeout, bool singleShot);

using MainThreadTimerMaker = std::unique_ptr<MainThreadTimer> (*)(std::function<void()> onTimeout, bool singleShot);
// Makes `maker` the one MakeMainThreadTimer calls; nullptr puts back the system's.
void InstallMainThreadTimers(MainThreadTimerMaker maker);

// The system's own timers over its event loop; nullptr where the system has none (POSIX,
// where the toolkit owns the loop).
std::unique_ptr<MainThreadTimer> MakeSystemMainThreadTimer(std::function<void()> onTimeout, bool singleShot);

}  // namespace plume
