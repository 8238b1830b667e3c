#pragma once
// The main-thread call queue as the picture surface's animation thread uses it: a worker
// asks the main thread to run a call and waits for it; the main thread, while it waits for
// that worker to end, keeps serving such calls, so neither can block the other.
// Each shell provides one (the Qt shell's is platform/qt/MainThreadCalls).
#include <functional>

namespace plume {

class MainThreadQueue {
 public:
  virtual ~MainThreadQueue() = default;
  // Any thread: runs `fn` on the main thread and returns when it has run; an exception it
  // throws is raised again here. On the main thread itself, runs `fn` at once.
  virtual void CallAndWait(const std::function<void()>& fn) = 0;
  // Main thread: serves calls as they arrive until `finished()` holds. Whoever makes it
  // hold must call Wake() afterwards.
  virtual void ServeUntil(const std::function<bool()>& finished) = 0;
  // Any thread: rouses a ServeUntil to test its condition again.
  virtual void Wake() = 0;
};

}  // namespace plume
