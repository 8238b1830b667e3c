#pragma once
// The Qt shell's main-thread call queue (platform/MainThreadCallQueue): the main thread is
// the application object's, and an idle event loop is roused through a descriptor it watches.
#include "platform/MainThreadCallQueue.h"
#include "platform/WakeEvent.h"

namespace plume {

class MainThreadCalls final : public MainThreadCallQueue {
 public:
  // The process-wide queue.
  static MainThreadCalls& Instance();

  static bool OnMainThread();

  // Main thread, once an application object exists: lets the event loop serve calls
  // as they arrive. Workers only write to a wake-up descriptor, so nothing else is
  // shared between the threads than the queue under its mutex.
  void AttachToEventLoop();

  MainThreadCalls();
  ~MainThreadCalls() override;
  MainThreadCalls(const MainThreadCalls&) = delete;
  MainThreadCalls& operator=(const MainThreadCalls&) = delete;

 protected:
  bool IsMainThread() const override { return OnMainThread(); }
  void RouseEventLoop() override;

 private:
  WakeEvent wake_;           // readable while calls may be waiting
  bool attached_ = false;    // main thread only
};

}  // namespace plume
