#include "shells/qt/app/QuitSignals.h"

#include <QSocketNotifier>
#include <QTimer>

#include "platform/QuitSignals.h"

namespace plume {

void WatchQuitSignals(QObject* parent, std::function<void()> quit) {
  const int descriptor = QuitSignalDescriptor();
  if (descriptor < 0) {
    // No descriptor to watch on this system: ask now and then instead.
    auto* timer = new QTimer(parent);
    QObject::connect(timer, &QTimer::timeout, parent, [quit = std::move(quit), timer] {
      if (!QuitSignalReceived()) return;
      timer->stop();
      quit();
    });
    timer->start(100);
    return;
  }
  auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [quit = std::move(quit)] {
    DrainQuitSignalDescriptor();
    quit();
  });
  // A signal that came before this point left its byte in the pipe, so the notifier
  // fires as soon as the loop runs.
}

}  // namespace plume
