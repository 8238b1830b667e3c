#pragma once
// The main-thread call queue as the picture surface's animation thread uses it: a worker
// hands the main thread a call and waits for it, at once (CallAndWait) or later (Post, then
// Wait), so it can sleep while the call runs; the main thread, while it waits for that
// worker to end, keeps serving such calls, so neither can block the other.
// Each shell provides one (the Qt shell's is shells/qt/platform/MainThreadCalls).
#include <exception>
#include <functional>
#include <utility>

namespace plume {

class MainThreadCallQueue;

// A call handed to the main thread. Whoever posts it keeps it, unchanged, until Wait has
// returned, and may then post it again: a worker that runs the same call over and over
// queues it without allocating anything.
class MainThreadCall {
 public:
  explicit MainThreadCall(std::function<void()> fn) : fn_(std::move(fn)) {}
  MainThreadCall(const MainThreadCall&) = delete;
  MainThreadCall& operator=(const MainThreadCall&) = delete;

 private:
  friend class MainThreadCallQueue;
  std::function<void()> fn_;
  // The queue's bookkeeping, under its lock.
  bool pending_ = false;  // posted and not yet run
  bool waited_ = false;   // a worker is blocked in Wait for it
  std::exception_ptr error_;
  MainThreadCall* next_ = nullptr;  // the next call waiting
};

class MainThreadQueue {
 public:
  virtual ~MainThreadQueue() = default;
  // Any thread: queues `call` for the main thread and returns at once; on the main thread
  // itself, runs it at once.
  virtual void Post(MainThreadCall& call) = 0;
  // Returns once the posted `call` has run (at once if it has); an exception it threw is
  // raised again here.
  virtual void Wait(MainThreadCall& call) = 0;
  // Any thread: runs `fn` on the main thread and returns when it has run; an exception it
  // throws is raised again here. On the main thread itself, runs `fn` at once.
  void CallAndWait(std::function<void()> fn) {
    MainThreadCall call(std::move(fn));
    Post(call);
    Wait(call);
  }
  // Main thread: serves calls as they arrive until `finished()` holds. Whoever makes it
  // hold must call Wake() afterwards.
  virtual void ServeUntil(const std::function<bool()>& finished) = 0;
  // Any thread: rouses a ServeUntil to test its condition again.
  virtual void Wake() = 0;
};

}  // namespace plume
