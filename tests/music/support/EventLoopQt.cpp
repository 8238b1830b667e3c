/*
 * Gives tests one QCoreApplication, made on first need with static arguments that outlive it, and
 * serves its events either once or, waiting up to 20 ms a round, until a condition holds or a time
 * limit passes.
 */
#include <QCoreApplication>
#include <QElapsedTimer>

#include "tests/music/support/EventLoop.h"

namespace soundtest {

void EnsureEventLoop() {
  static int argc = 1;
  static char name[] = "music-test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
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
