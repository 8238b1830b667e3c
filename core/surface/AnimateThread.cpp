#include "core/surface/AnimateThread.h"

#include <chrono>

#include "core/surface/TransitionRun.h"
#include "core/log/Log.h"
#include "platform/ThreadPriority.h"

namespace plume {

namespace {

// Only the idle priority is applied: it lets the animation yield to everything else.
void ApplyPriority(std::thread& thread, TThreadPriority priority) {
  if (priority == tpIdle) SetIdlePriority(thread);
}

}  // namespace

TAnimateThread::TAnimateThread(TransitionRun& Owner, MainThreadQueue& Calls) : FOwner(Owner), FCalls(Calls) {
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
  {
    std::lock_guard lock(FSleepMutex);
    FRoused = true;
  }
  FWake.notify_all();
}

bool TAnimateThread::ShouldStop() const {
  return FTerminated.load() || FOwner.ThreadShouldStop();
}

void TAnimateThread::Run() {
  try {
    Execute();
  } catch (...) {
    // A frame failed on the main thread: the run ends here, and its end notification
    // completes the transition as usual, so whatever waits for it (a show) goes on.
    Log("transition ended early: ", CaughtError());
  }
  FCalls.CallAndWait([this] { FOwner.AnimationDone(this); });
  FDone = true;
  FCalls.Wake();
}

void TAnimateThread::Execute() {
  while (!ShouldStop()) {
    const auto start = std::chrono::steady_clock::now();
    {
      std::lock_guard lock(FSleepMutex);
      FRoused = false;  // before the frame can run and wake this thread
    }
    // The frame is drawn while this thread sleeps; the next one starts Delay after this
    // one began, or as soon as it is drawn when drawing takes longer.
    FCalls.Post(FFrame);
    if (const uint16_t delay = FOwner.FDelay.load(); delay > 0)
      SleepUntil(start + std::chrono::milliseconds(delay));
    FCalls.Wait(FFrame);
    if (FOwner.AtEndValue()) FTerminated = true;
  }
}

void TAnimateThread::SleepUntil(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(FSleepMutex);
  FWake.wait_until(lock, until, [this] { return FRoused || ShouldStop(); });
}

void TAnimateThread::NextFrame() {
  FServing = true;
  try {
    FOwner.NextFrameFromThread();
  } catch (...) {
    FServing = false;
    Wake();  // the run ends here: the thread is not to sleep out its Delay first
    throw;
  }
  FServing = false;
  // The frame that ends the run wakes the thread, so the end notification follows at once;
  // any other leaves it asleep, to find the frame done when its Delay is over.
  if (FOwner.AtEndValue() || ShouldStop()) Wake();
}

}  // namespace plume
