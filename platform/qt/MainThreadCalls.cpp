/*
 * A worker puts a pointer to its stack-held Call on the queue under the mutex. It then rouses the
 * main thread in two ways: through arrived_ for a ServeUntil, and through an eventfd for the Qt
 * event loop. The main thread pops calls one at a time and runs each one outside the lock. It sets
 * Done under the lock and notifies done_, which releases the worker. The worker waits until Done
 * is set, so the Call and its function outlive their use on the main thread.
 */
#include "platform/qt/MainThreadCalls.h"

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
    uint64_t count;
    // Reads until the non-blocking descriptor is empty, so one activation clears every wake-up
    // written so far.
    while (read(wakeFd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
    }
    ServePending();
  });
  QObject::connect(app, &QObject::destroyed, [this] { attached_ = false; });
}

void MainThreadCalls::CallAndWait(const std::function<void()>& fn) {
  if (OnMainThread()) {
    fn();
    return;
  }
  Call call;
  call.Fn = &fn;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(&call);
  }
  arrived_.notify_all();  // a ServeUntil waiting now
  if (wakeFd_ >= 0) {     // an idle event loop
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
  }
  std::unique_lock lock(mutex_);
  // Done is set under this same mutex, so the change cannot slip between the test and the wait.
  done_.wait(lock, [&] { return call.Done; });
  if (call.Error) std::rethrow_exception(call.Error);
}

int MainThreadCalls::ServePending() {
  int served = 0;
  for (;;) {
    Call* call = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty()) break;
      call = pending_.front();
      pending_.pop_front();
    }
    try {
      (*call->Fn)();
    } catch (...) {
      call->Error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      call->Done = true;
    }
    done_.notify_all();
    ++served;
  }
  return served;
}

void MainThreadCalls::ServeUntil(const std::function<bool()>& finished) {
  for (;;) {
    ServePending();
    std::unique_lock lock(mutex_);
    if (finished()) return;
    arrived_.wait(lock, [&] { return !pending_.empty() || finished(); });
  }
}

void MainThreadCalls::Wake() {
  { std::lock_guard lock(mutex_); }
  arrived_.notify_all();
}

}  // namespace plume
