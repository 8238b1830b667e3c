#pragma once
// Paces a running transition: asks the main thread to draw each next frame and sleeps
// the run's Delay meanwhile, then makes sure the frame has been drawn before it asks
// for the next. It never draws itself. Its end notification (the run's AnimationDone)
// also runs on the main thread.
//
// A usual frame costs this thread one wake-up (its sleep ending) and the main thread no
// wake-up call of its own: only a frame slower than Delay is waited for, and only a frame
// that ends the run cuts the sleep short.
//
// A standard thread rather than a QThread: its start and join are plain thread
// operations, so every hand-over between the two threads goes through synchronisation
// that the race checker sees (the flags below and the main-thread call queue).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/MainThreadQueue.h"

namespace plume {

class TransitionRun;

class TAnimateThread {
 public:
  // Starts running at once, at the owner's ThreadPriority where the system allows it.
  TAnimateThread(TransitionRun& Owner, MainThreadQueue& Calls);
  // Only once Done(): the thread then needs the main thread no more, so joining is brief.
  ~TAnimateThread();
  TAnimateThread(const TAnimateThread&) = delete;
  TAnimateThread& operator=(const TAnimateThread&) = delete;

  // Asks the thread to end; it stops sleeping and leaves its loop at the next test.
  void Terminate();
  // Cuts a sleep short so the thread tests the owner's Manual, stopping and end flags again.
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
  // Sleeps until `until`, or less when woken (Wake) or asked to stop.
  void SleepUntil(std::chrono::steady_clock::time_point until);

  TransitionRun& FOwner;
  MainThreadQueue& FCalls;
  // Posted once per frame; posted again only after it has run.
  MainThreadCall FFrame{[this] { NextFrame(); }};
  bool FServing = false;  // main thread only
  std::mutex FSleepMutex;
  std::condition_variable FWake;
  bool FRoused = false;  // under FSleepMutex: Wake() came since the frame was posted
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FDone{false};
  std::thread FThread;  // last: starts once everything above is set up
};

}  // namespace plume
