#include "shells/qt/platform/MainThreadCalls.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <cstdint>

namespace plume {

MainThreadCalls& MainThreadCalls::Instance() {
  static MainThreadCalls queue;
  return queue;
}

MainThreadCalls::MainThreadCalls() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

MainThreadCalls::~MainThreadCalls() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool MainThreadCalls::OnMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void MainThreadCalls::AttachToEventLoop() {
  QCoreApplication* app = QCoreApplication::instance();
  if (attached_ || wakeFd_ < 0 || app == nullptr || !OnMainThread()) return;
  attached_ = true;
  // Owned by the application object, so it goes when the event loop does.
  auto* notifier = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, app, [this] {
    // One read empties the counter; a second would only fail, a system call per frame.
    uint64_t count;
    [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
    ServePending();
  });
  QObject::connect(app, &QObject::destroyed, [this] { attached_ = false; });
}

void MainThreadCalls::RouseEventLoop() {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

}  // namespace plume
