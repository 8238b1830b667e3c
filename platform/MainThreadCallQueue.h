#pragma once
// The main-thread call queue's bookkeeping, shared by every shell: workers queue a call and
// wait for it, at once or later; the main thread runs calls from its event loop and while it
// waits for a worker (ServeUntil), so a worker blocked in Wait and a main thread waiting for
// that worker never block each other. A shell says which thread is the main one and how its
// idle event loop is roused (the Qt shell: a descriptor its loop watches; Windows: a message).
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/MainThreadQueue.h"

namespace plume {

class MainThreadCallQueue : public MainThreadQueue {
 public:
  void Post(MainThreadCall& call) override;
  void Wait(MainThreadCall& call) override;

  // Main thread: runs every call waiting now. Returns how many ran.
  int ServePending();

  // Main thread: serves calls as they arrive until `finished()` holds. Whoever makes it
  // hold must call Wake() afterwards.
  void ServeUntil(const std::function<bool()>& finished) override;

  // Rouses a ServeUntil to test its condition again.
  void Wake() override;

 protected:
  MainThreadCallQueue() = default;
  // Whether the calling thread is the one whose event loop serves the queue.
  virtual bool IsMainThread() const = 0;
  // A call was queued: the event loop, if idle, is to serve the queue soon. Any thread.
  virtual void RouseEventLoop() = 0;

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;  // a call was queued, or Wake()
  std::condition_variable done_;     // a call somebody is blocked on has run
  // The calls waiting, oldest first, linked through the calls themselves: queuing one
  // allocates nothing.
  MainThreadCall* first_ = nullptr;
  MainThreadCall* last_ = nullptr;
};

}  // namespace plume
