#pragma once
// A queue of calls that worker threads ask the main (GUI) thread to run, each worker
// waiting until its call has run. The main thread serves the queue from its event loop,
// and also while it waits for a worker to end (ServeUntil), so a worker blocked in
// CallAndWait and a main thread waiting for that worker can never block each other.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "platform/MainThreadQueue.h"

namespace plume {

class MainThreadCalls final : public MainThreadQueue {
 public:
  // The process-wide queue.
  static MainThreadCalls& Instance();

  // Runs `fn` on the main thread and returns when it has run; an exception it throws is
  // raised again here. Called on the main thread itself, runs `fn` at once.
  void CallAndWait(const std::function<void()>& fn) override;

  // Main thread: runs every call waiting now. Returns how many ran.
  int ServePending();

  // Main thread: serves calls as they arrive until `finished()` holds. Whoever makes it
  // hold must call Wake() afterwards.
  void ServeUntil(const std::function<bool()>& finished) override;

  // Rouses a ServeUntil to test its condition again.
  void Wake() override;

  static bool OnMainThread();

  // Main thread, once an application object exists: lets the event loop serve calls
  // as they arrive. Workers only write to a wake-up descriptor, so nothing else is
  // shared between the threads than the queue under its mutex.
  void AttachToEventLoop();

  MainThreadCalls();
  ~MainThreadCalls() override;
  MainThreadCalls(const MainThreadCalls&) = delete;
  MainThreadCalls& operator=(const MainThreadCalls&) = delete;

 private:
  struct Call {
    const std::function<void()>* Fn = nullptr;
    bool Done = false;
    std::exception_ptr Error;
  };

  std::mutex mutex_;
  std::condition_variable arrived_;  // a call was queued, or Wake()
  std::condition_variable done_;     // a call has run
  std::deque<Call*> pending_;
  int wakeFd_ = -1;          // readable while calls may be waiting
  bool attached_ = false;    // main thread only
};

}  // namespace plume
