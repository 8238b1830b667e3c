#pragma once
// The Windows shell's main-thread call queue (platform/MainThreadCallQueue): the main thread
// is the one that attached it to its message loop, and an idle loop is roused by a message
// posted to a message-only window of that thread, so calls are served by whatever loop
// runs there (the shell's own, a dialog's, a menu's).
#include <atomic>

#include "platform/MainThreadCallQueue.h"

namespace plume {

class MainThreadCalls final : public MainThreadCallQueue {
 public:
  // The process-wide queue.
  static MainThreadCalls& Instance();

  static bool OnMainThread();

  // The calling thread becomes the main thread and its message loop serves the queue.
  // Returns false when the window that receives the wake-up messages cannot be made.
  bool AttachToMessageLoop();

  MainThreadCalls() = default;
  ~MainThreadCalls() override;
  MainThreadCalls(const MainThreadCalls&) = delete;
  MainThreadCalls& operator=(const MainThreadCalls&) = delete;

 protected:
  bool IsMainThread() const override { return OnMainThread(); }
  void RouseEventLoop() override;

 private:
  friend struct WakeWindow;
  std::atomic<void*> window_{nullptr};  // the message-only window (an HWND)
  std::atomic<bool> roused_{false};     // a wake-up message is on its way
};

}  // namespace plume
