#pragma once
// Paces a running transition: asks the main thread to draw each next frame, waits for
// it, and sleeps the rest of the surface's Delay. It never draws itself. Its end
// notification (the surface's AnimationDone) also runs on the main thread.
//
// A standard thread rather than a QThread: its start and join are plain thread
// operations, so every hand-over between the two threads goes through synchronisation
// that the race checker sees (the flags below and the main-thread call queue).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/MainThreadQueue.h"

namespace plume {

class Surface;

class TAnimateThread {
 public:
  // Starts running at once, at the owner's ThreadPriority where the system allows it.
  TAnimateThread(Surface& Owner, MainThreadQueue& Calls);
  // Only once Done(): the thread then needs the main thread no more, so joining is brief.
  ~TAnimateThread();
  TAnimateThread(const TAnimateThread&) = delete;
  TAnimateThread& operator=(const TAnimateThread&) = delete;

  // Asks the thread to end; it stops sleeping and leaves its loop at the next test.
  void Terminate();
  // Cuts a sleep short so the thread tests the owner's Manual and stopping flags again.
  void Wake();
  // True once the end notification has run and the thread makes no more calls.
  bool Done() const { return FDone.load(); }
  void Join();
  // Main thread: true while it runs this thread's frame call, which the thread waits for.
  bool Serving() const { return FServing; }

 private:
  void Run();
  void Execute();
  void NextFrame();
  bool ShouldStop() const;

  Surface& FOwner;
  MainThreadQueue& FCalls;
  bool FServing = false;  // main thread only
  std::mutex FSleepMutex;
  std::condition_variable FWake;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FDone{false};
  std::thread FThread;  // last: starts once everything above is set up
};

}  // namespace plume
