/*
 * Drives a transition from a worker thread. Each frame runs on the main thread through
 * CallAndWait, then the worker sleeps for whatever is left of the owner's delay. The loop ends
 * when the thread is terminated, when the owner asks it to stop, or when the owner reaches its end
 * value. It then calls AnimationDone on the main thread, sets FDone and wakes the queue. The
 * destructor terminates the thread and joins it.
 */
#include "Plumescreen/surface/AnimateThread.h"

#include <chrono>

#include "Plumescreen/surface/Surface.h"
#include "log/Log.h"
#include "platform/ThreadPriority.h"
#include "platform/Tick.h"

namespace plume {

namespace {

// Only the idle priority is applied: it lets the animation yield to everything else.
void ApplyPriority(std::thread& thread, TThreadPriority priority) {
  if (priority == tpIdle) SetIdlePriority(thread);
}

}  // namespace

TAnimateThread::TAnimateThread(Surface& Owner, MainThreadQueue& Calls) : FOwner(Owner), FCalls(Calls) {
  FThread = std::thread([this] { Run(); });
  ApplyPriority(FThread, Owner.ThreadPriority());
}

TAnimateThread::~TAnimateThread() {
  Terminate();
  Join();
}

void TAnimateThread::Join() {
  if (FThread.joinable()) FThread.join();
}

void TAnimateThread::Terminate() {
  FTerminated = true;
  Wake();
}

void TAnimateThread::Wake() {
  { std::lock_guard lock(FSleepMutex); }
  FWake.notify_all();
}

bool TAnimateThread::ShouldStop() const {
  return FTerminated.load() || FOwner.ThreadShouldStop();
}

void TAnimateThread::Run() {
  try {
    Execute();
  } catch (...) {
    // A frame failed on the main thread: the transition ends as if stopped here.
    Log("transition ended early: ", CaughtError());
  }
  FCalls.CallAndWait([this] { FOwner.AnimationDone(this); });
  FDone = true;
  FCalls.Wake();
}

void TAnimateThread::Execute() {
  while (!ShouldStop()) {
    const uint32_t t0 = TickCount();
    FCalls.CallAndWait([this] { NextFrame(); });
    // Unsigned subtraction stays correct when the tick counter wraps.
    const uint32_t elapsed = TickCount() - t0;
    if (FOwner.AtEndValue()) {
      FTerminated = true;
      continue;
    }
    const uint32_t delay = FOwner.FDelay.load();
    if (elapsed < delay) {
      std::unique_lock lock(FSleepMutex);
      FWake.wait_for(lock, std::chrono::milliseconds(delay - elapsed), [this] { return ShouldStop(); });
    }
  }
}

void TAnimateThread::NextFrame() {
  FServing = true;
  try {
    FOwner.NextFrameFromThread();
  } catch (...) {
    // FServing is also cleared on the failing path before the error goes on to Run.
    FServing = false;
    throw;
  }
  FServing = false;
}

}  // namespace plume
