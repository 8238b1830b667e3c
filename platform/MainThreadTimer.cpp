/*
 * Makes main-thread timers through the maker a shell installed, falling back to the system's own
 * timers when none is installed.
 */
#include "platform/MainThreadTimer.h"

#include <atomic>
#include <stdexcept>

namespace plume {
namespace {

// Atomic, so a maker installed on one thread is seen by another; nullptr means none is installed.
std::atomic<MainThreadTimerMaker> installedMaker{nullptr};

}  // namespace

void InstallMainThreadTimers(MainThreadTimerMaker maker) { installedMaker.store(maker); }

std::unique_ptr<MainThreadTimer> MakeMainThreadTimer(std::function<void()> onTimeout, bool singleShot) {
  if (const MainThreadTimerMaker maker = installedMaker.load()) return maker(std::move(onTimeout), singleShot);
  auto timer = MakeSystemMainThreadTimer(std::move(onTimeout), singleShot);
  // Where the system has no timers of its own (POSIX), this throws unless a shell installed a
  // maker.
  if (!timer) throw std::logic_error("no main-thread timer: no shell installed one");
  return timer;
}

}  // namespace plume
