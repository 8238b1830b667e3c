/*
 * Runs the pacing loop on its own thread. Each pass has the main thread set the next progress
 * value, then sleeps whatever part of the owner's delay the frame left over. The loop ends on
 * termination, the owner's manual or stopping flags, the end value, or a failed frame. The owner's
 * AnimationDone then runs on the main thread, and only after that is FDone set.
 */
#include "Plumescreen/widget/AnimateThread.h"

#include <chrono>

#include "Plumescreen/widget/Plumescreen.h"
#include "platform/ThreadPriority.h"
#include "platform/Tick.h"
#include "platform/qt/MainThreadCalls.h"

namespace plume {

namespace {

// Only the idle priority is applied: it lets the animation yield to everything else.
void ApplyPriority(std::thread& thread, TThreadPriority priority) {
  if (priority == tpIdle) SetIdlePriority(thread);
}

}  // namespace

TAnimateThread::TAnimateThread(TCustomPlumescreen* Owner) : FOwner(Owner) {
  FThread = std::thread([this] { Run(); });
  ApplyPriority(FThread, Owner->ThreadPriority());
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
  return FTerminated.load() || FOwner->FManual.load() || FOwner->FStopping.load();
}

void TAnimateThread::Run() {
  MainThreadCalls& calls = MainThreadCalls::Instance();
  try {
    Execute();
  } catch (...) {
    // A frame failed on the main thread: the transition ends as if stopped here.
  }
  calls.CallAndWait([this] { FOwner->AnimationDone(this); });
  FDone = true;
  calls.Wake();
}

void TAnimateThread::Execute() {
  MainThreadCalls& calls = MainThreadCalls::Instance();
  while (!ShouldStop()) {
    const uint32_t t0 = TickCount();
    calls.CallAndWait([this] { NextFrame(); });
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps between the
    // two reads.
    const uint32_t elapsed = TickCount() - t0;
    if (FOwner->AtEndValue()) {
      FTerminated = true;
      continue;
    }
    const uint32_t delay = FOwner->FDelay.load();
    // With a Delay of 30 and a frame taking 12 ms, the thread sleeps 18 ms; a frame of 30 ms or
    // more gets no sleep.
    if (elapsed < delay) {
      std::unique_lock lock(FSleepMutex);
      FWake.wait_for(lock, std::chrono::milliseconds(delay - elapsed), [this] { return ShouldStop(); });
    }
  }
}

void TAnimateThread::NextFrame() {
  FOwner->FServingThread = true;
  try {
    FOwner->SetProgress(FOwner->NextProgress());
  } catch (...) {
    FOwner->FServingThread = false;
    throw;
  }
  FOwner->FServingThread = false;
}

}  // namespace plume
