#include "platform/MainThreadCallQueue.h"

namespace plume {

void MainThreadCallQueue::CallAndWait(const std::function<void()>& fn) {
  if (IsMainThread()) {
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
  RouseEventLoop();       // an idle event loop
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return call.Done; });
  if (call.Error) std::rethrow_exception(call.Error);
}

int MainThreadCallQueue::ServePending() {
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

void MainThreadCallQueue::ServeUntil(const std::function<bool()>& finished) {
  for (;;) {
    ServePending();
    std::unique_lock lock(mutex_);
    if (finished()) return;
    arrived_.wait(lock, [&] { return !pending_.empty() || finished(); });
  }
}

void MainThreadCallQueue::Wake() {
  { std::lock_guard lock(mutex_); }
  arrived_.notify_all();
}

}  // namespace plume
