#pragma once
// The transition run: a surface's frame moving from what it shows to its Picture, frame by
// frame. It holds the transition's settings (style, step, pace, direction, Manual, thread),
// its state machine (TransitionState), the bitmaps a run reads, and the ways a run is
// stepped: by the animation thread (which only paces; every frame is drawn on the main
// thread), by Execute's loop pumping the application's messages between frames, or by hand
// through SetProgress. It also reaps the animation threads that have ended.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/engine/Bitmap.h"
#include "core/engine/DrawFrame.h"
#include "core/engine/StyleTable.h"
#include "core/surface/SurfaceRun.h"

namespace plume {

class Surface;
class TAnimateThread;

enum TThreadPriority : uint8_t {
  tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical
};

// Where a transition stands. Written only on the main thread; the animation thread reads
// it to know when to end.
enum class TransitionState : uint8_t {
  Idle,      // nothing runs; no transition bitmaps
  Threaded,  // the animation thread steps the run
  Looped,    // Execute's loop steps the run on the calling thread
  Manual,    // open with Manual on: moved only through SetProgress
  Stopping,  // Stop is ending the run
  Closing,   // the surface is going away: a run still open ends without events
};

class TransitionRun final : public SurfaceRun, private InvalidateSink {
  friend class TAnimateThread;

 public:
  explicit TransitionRun(Surface& owner);
  ~TransitionRun() override;
  TransitionRun(const TransitionRun&) = delete;
  TransitionRun& operator=(const TransitionRun&) = delete;

  // ---- settings (the surface's properties of the same names) ----------------------------
  bool Threaded() const { return FThreaded; }
  void SetThreaded(bool Value) { FThreaded = Value; }
  TThreadPriority ThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(TThreadPriority Value) { FThreadPriority = Value; }
  bool Manual() const { return FManual; }
  void SetManual(bool Value);
  TShowStyle Style() const { return FStyle; }
  void SetStyle(TShowStyle Value) { FStyle = Value; }
  uint16_t Step() const { return FStep; }
  void SetStep(uint16_t Value);  // brought into 1..100
  uint16_t Delay() const { return FDelay; }
  void SetDelay(uint16_t Value) { FDelay = Value; }
  bool Reverse() const { return FReverse; }
  void SetReverse(bool Value) { FReverse = Value; }
  uint8_t Progress() const { return FProgress; }
  void SetProgress(int Value);

  // ---- the run ---------------------------------------------------------------------------
  // Execute: prepares the run from the frame on display to the owner's Picture and starts
  // stepping it (or holds it open with Manual). False, with nothing changed, during a run,
  // inside a frame, once closing, or without a picture.
  bool Begin() override;
  void Frame(uint32_t at) override { SetProgress(static_cast<int>(at)); }
  // Step: Stop (no OnComplete); Closing: Close.
  void End(RunEnd how) override;
  bool HoldsFrame() const override { return Animating(); }
  bool Ended() const override { return !Animating(); }

  // Ends a running transition at once, keeping the current frame; no OnComplete. See
  // Surface::Stop.
  void Stop();
  // Ends every run and waits for the animation threads, serving their calls; afterwards
  // nothing starts.
  void Close();
  TransitionState State() const { return FState; }
  bool Animating() const;
  bool Closing() const { return FState == TransitionState::Closing; }
  // True while a frame is being composed (a handler inside it may call anything).
  bool Drawing() const { return FFrameDepth > 0; }
  // Collects `r` (picture coordinates) when a frame is being composed: it is repainted when
  // the frame ends, where the frame changed pixels. False when no frame is.
  bool CollectInvalid(const TRect& r);
  // The owner's Picture is about to change: a run reading its graphic takes a copy first.
  void KeepIncomingPicture();
  // Drops the bitmaps kept for the next run (the frame's storage went).
  void DropSpares();

  const Bitmap* OldScreen() const { return FOldScreen.get(); }
  const Bitmap* NewPicture() const { return FIncoming; }

  // For measuring: see Surface.
  uint64_t FramesDrawn() const { return FFramesDrawn; }
  uint64_t TransitionsCompleted() const { return FTransitionsCompleted; }
  int64_t LastTransitionMs() const { return FLastTransitionMs; }
  int64_t TransitionCpuMicroseconds() const { return FTransitionCpuUs; }

 private:
  void InvalidatePicture(const TRect& r) override;  // a frame's invalidation, to the owner
  void PrepareTransition();
  std::unique_ptr<Bitmap> TransitionBitmap(std::unique_ptr<Bitmap>& spare) const;
  void Animate();
  void RunLooped();
  void DrawFrame();
  void RepaintChanged(const TouchedArea& damage);
  int NextProgress() const;
  bool AtEndValue() const;
  // The animation thread's requests, on the main thread.
  bool ThreadShouldStop() const;
  void NextFrameFromThread();
  void AnimationDone(TAnimateThread* Sender);
  void ReleaseTransition();
  void ReapThreads(bool wait);
  void Completed();

  Surface& FOwner;

  bool FThreaded = true;
  TThreadPriority FThreadPriority = tpNormal;
  // Read by the animation thread without a lock: single values written by the main thread.
  std::atomic<bool> FManual{false};
  TShowStyle FStyle = 101;
  uint16_t FStep = 4;
  std::atomic<uint16_t> FDelay{30};
  std::atomic<uint8_t> FProgress{0};
  std::atomic<bool> FReverse{false};
  std::atomic<TransitionState> FState{TransitionState::Idle};

  TAnimateThread* FThread = nullptr;  // the thread stepping the run, if any
  // Threads not yet joined: the running one (FThread) and any that are ending.
  std::vector<std::unique_ptr<TAnimateThread>> FThreads;
  std::unique_ptr<Bitmap> FOldScreen;
  // The incoming picture a run reads: Picture's own graphic, or FNewPicture, a copy taken
  // when Picture changes during the run.
  const Bitmap* FIncoming = nullptr;
  std::unique_ptr<Bitmap> FNewPicture;
  // The last transition's bitmaps, kept for the next one: allocating and first touching
  // two screen-sized bitmaps costs more than all the frames of a quick style.
  std::unique_ptr<Bitmap> FSpareOldScreen;
  std::unique_ptr<Bitmap> FSpareNewPicture;
  std::unique_ptr<FrameComposer> FComposer;
  FrameHooks FHooks;
  int FFrameDepth = 0;  // frames being composed (a handler inside one may call Stop)
  // What the frame being composed invalidated (picture coordinates), repainted when it
  // ends only where it changed pixels; a few rectangles, merged past that.
  TouchedArea FFrameInvalid{};
  // Set false by Close, so a looped run pumping messages notices the surface went away.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

  uint64_t FFramesDrawn = 0;
  uint64_t FTransitionsCompleted = 0;
  int64_t FLastTransitionMs = 0;
  std::chrono::steady_clock::time_point FTransitionStart;
  int64_t FTransitionCpuStart = 0;
  int64_t FTransitionCpuUs = 0;
};

}  // namespace plume
