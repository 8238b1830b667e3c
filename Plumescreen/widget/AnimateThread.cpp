#include "Plumescreen/widget/AnimateThread.h"

#include <array>
#include <chrono>

#include "Plumescreen/widget/Plumescreen.h"
#include "platform/Tick.h"
#include "platform/qt/MainThreadCalls.h"

namespace plume {

namespace {

// Indexed by TThreadPriority.
constexpr std::array<QThread::Priority, 7> kPriorities{
    QThread::IdlePriority,   QThread::LowestPriority,  QThread::LowPriority,
    QThread::NormalPriority, QThread::HighPriority,    QThread::HighestPriority,
    QThread::TimeCriticalPriority};

}  // namespace

TAnimateThread::TAnimateThread(TCustomPlumescreen* Owner) : FOwner(Owner) {
  const size_t p = static_cast<size_t>(Owner->ThreadPriority());
  start(p < kPriorities.size() ? kPriorities[p] : QThread::NormalPriority);
}

TAnimateThread::~TAnimateThread() {
  Terminate();
  wait();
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

void TAnimateThread::run() {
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
    const uint32_t elapsed = TickCount() - t0;
    if (FOwner->AtEndValue()) {
      FTerminated = true;
      continue;
    }
    const uint32_t delay = FOwner->FDelay.load();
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
