#include "platform/MainThreadCallQueue.h"

#include <utility>

namespace plume {

void MainThreadCallQueue::Post(MainThreadCall& call) {
  if (IsMainThread()) {
    call.error_ = nullptr;
    try {
      call.fn_();
    } catch (...) {
      call.error_ = std::current_exception();
    }
    return;
  }
  {
    std::lock_guard lock(mutex_);
    call.pending_ = true;
    call.error_ = nullptr;
    call.next_ = nullptr;
    (last_ != nullptr ? last_->next_ : first_) = &call;
    last_ = &call;
  }
  arrived_.notify_all();  // a ServeUntil waiting now
  RouseEventLoop();       // an idle event loop
}

void MainThreadCallQueue::Wait(MainThreadCall& call) {
  std::exception_ptr error;
  {
    std::unique_lock lock(mutex_);
    if (call.pending_) {
      call.waited_ = true;
      done_.wait(lock, [&] { return !call.pending_; });
      call.waited_ = false;
    }
    error = std::exchange(call.error_, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

int MainThreadCallQueue::ServePending() {
  int served = 0;
  for (;;) {
    MainThreadCall* call = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (first_ == nullptr) break;
      call = first_;
      first_ = call->next_;
      if (first_ == nullptr) last_ = nullptr;
    }
    std::exception_ptr error;
    try {
      call->fn_();
    } catch (...) {
      error = std::current_exception();
    }
    bool waited = false;
    {
      std::lock_guard lock(mutex_);
      call->error_ = std::move(error);
      call->pending_ = false;
      waited = call->waited_;
      // From here on the call may be gone: its worker can return from Wait.
    }
    // A worker that comes to wait later finds the call done: only one already blocked
    // needs waking, which spares the usual frame a system call.
    if (waited) done_.notify_all();
    ++served;
  }
  return served;
}

void MainThreadCallQueue::ServeUntil(const std::function<bool()>& finished) {
  for (;;) {
    ServePending();
    std::unique_lock lock(mutex_);
    if (finished()) return;
    arrived_.wait(lock, [&] { return first_ != nullptr || finished(); });
  }
}

void MainThreadCallQueue::Wake() {
  { std::lock_guard lock(mutex_); }
  arrived_.notify_all();
}

}  // namespace plume
