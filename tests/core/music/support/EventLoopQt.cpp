/*
 * The Qt event loop for the music tests. EnsureEventLoop creates at most one QCoreApplication per
 * process and installs the Qt timers and music shell, which the players need before they are made.
 * ServeEventsUntil waits for events in slices of up to 20 ms, checking the condition and the
 * elapsed time between slices.
 */
#include <QCoreApplication>
#include <QElapsedTimer>

#include "shells/qt/music/QtMusicShell.h"
#include "shells/qt/platform/QtMainThreadTimer.h"
#include "tests/core/music/support/EventLoop.h"

namespace soundtest {

void EnsureEventLoop() {
  // These are static because QCoreApplication keeps argc and argv by reference for as long as it
  // lives.
  static int argc = 1;
  static char name[] = "music-test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  plume::InstallMainThreadTimers(&plume::MakeQtMainThreadTimer);
  plume::InstallQtMusicShell();
}

std::unique_ptr<plume::SoundFilePlayer> MakeShellSoundFilePlayer(std::function<void()> onEnded) {
  return plume::MakeQtSoundFilePlayer(std::move(onEnded));
}

void ServeEvents() { QCoreApplication::processEvents(); }

bool ServeEventsUntil(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

}  // namespace soundtest
