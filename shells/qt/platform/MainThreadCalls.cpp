#include "shells/qt/platform/MainThreadCalls.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

namespace plume {

MainThreadCalls& MainThreadCalls::Instance() {
  static MainThreadCalls queue;
  return queue;
}

MainThreadCalls::MainThreadCalls() = default;

MainThreadCalls::~MainThreadCalls() = default;

bool MainThreadCalls::OnMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void MainThreadCalls::AttachToEventLoop() {
  QCoreApplication* app = QCoreApplication::instance();
  if (attached_ || wake_.Descriptor() < 0 || app == nullptr || !OnMainThread()) return;
  attached_ = true;
  // Owned by the application object, so it goes when the event loop does.
  auto* notifier = new QSocketNotifier(wake_.Descriptor(), QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, app, [this] {
    // One read empties it; a second would only fail, a system call per frame.
    wake_.Drain();
    ServePending();
  });
  QObject::connect(app, &QObject::destroyed, [this] { attached_ = false; });
}

void MainThreadCalls::RouseEventLoop() { wake_.Signal(); }

}  // namespace plume
