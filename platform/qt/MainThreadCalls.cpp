#include "platform/qt/MainThreadCalls.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace plume {

MainThreadCalls& MainThreadCalls::Instance() {
  static MainThreadCalls queue;
  return queue;
}

bool MainThreadCalls::OnMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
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
  arrived_.notify_all();
  // Let an idle event loop know; a ServeUntil already waiting hears `arrived_`.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [this] { ServePending(); }, Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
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
