// The transition run: its preparation, its frames, the three ways it is stepped (thread,
// loop, by hand), and how it ends (by itself, Stop, Close).
#include "core/surface/TransitionRun.h"

#include <algorithm>

#include "core/engine/Blit.h"
#include "core/surface/AnimateThread.h"
#include "core/surface/ShowObserver.h"
#include "core/surface/Surface.h"
#include "platform/ProcessTime.h"
#include "platform/Tick.h"

namespace plume {

TransitionRun::TransitionRun(Surface& owner) : FOwner(owner) {
  FHooks.BeforeNewFrame = [this] {
    if (!FOwner.OnBeforeNewFrame) return false;
    FOwner.OnBeforeNewFrame(*FIncoming, FOwner.FImage.Frame());
    return true;
  };
  FHooks.CustomDraw = [this] {
    if (!FOwner.OnCustomDraw) return false;
    FOwner.OnCustomDraw(*FIncoming, FOwner.FImage.Frame());
    return true;
  };
  FHooks.AfterNewFrame = [this] {
    if (!FOwner.OnAfterNewFrame) return false;
    FOwner.OnAfterNewFrame(*FIncoming, FOwner.FImage.Frame());
    return true;
  };
}

TransitionRun::~TransitionRun() = default;

bool TransitionRun::Animating() const {
  const TransitionState s = FState;
  return s != TransitionState::Idle && s != TransitionState::Closing;
}

void TransitionRun::SetStep(uint16_t Value) { FStep = std::clamp<uint16_t>(Value, 1, 100); }

void TransitionRun::InvalidatePicture(const TRect& r) { FOwner.InvalidatePicture(r); }

bool TransitionRun::CollectInvalid(const TRect& r) {
  if (FFrameDepth == 0) return false;
  FFrameInvalid.Add(r);
  return true;
}

// ---- beginning ---------------------------------------------------------------------------

bool TransitionRun::Begin() {
  // Not inside a frame either: its bitmaps are in use until it returns.
  if (Animating() || Closing() || FFrameDepth > 0 || !FOwner.FPicture.HasGraphic()) return false;
  // Open and not yet stepped while it is prepared: the first frame is drawn then.
  FState = TransitionState::Manual;
  FTransitionStart = std::chrono::steady_clock::now();
  FTransitionCpuStart = ProcessCpuMicroseconds();
  try {
    PrepareTransition();
    if (FState == TransitionState::Manual && !FManual) Animate();
  } catch (...) {
    ReleaseTransition();
    if (!Closing()) FState = TransitionState::Idle;
    FOwner.RunEnded(*this);
    throw;
  }
  return true;
}

void TransitionRun::PrepareTransition() {
  ControlImage& image = FOwner.FImage;
  const TPicture& picture = FOwner.FPicture;
  const TRect client = FOwner.Client();
  // The snapshot is what the control shows where the new picture goes. When the frame keeps
  // its size and place, unstretched and inside the control, that is the frame itself, which
  // every paint shows there. Otherwise it comes from the control image, composed afresh: that
  // gives what the last paint showed, and also covers a surface that has not painted since
  // it last changed (hidden, just resized, or with a repaint still pending).
  const bool frameStays = image.FrameStays(picture.Width(), picture.Height(), client);
  if (!frameStays) image.Compose(client);

  Bitmap& screen = image.Frame();
  screen.ResizeKeeping(picture.Width(), picture.Height(), image.Color());
  image.FrameChanged();
  image.PlaceFrame(client.Width(), client.Height());

  // Both are written whole here, so a kept bitmap's old pixels never show.
  FOldScreen = TransitionBitmap(FSpareOldScreen);
  if (frameStays)
    DrawBitmap(*FOldScreen, 0, 0, screen);
  else
    StretchCopy(*FOldScreen, FOldScreen->Bounds(), image.Composed(), DisplayRect(image.Layout(client)));

  // The run reads the incoming picture where Picture keeps it, at the frame's size; it is
  // copied only should Picture change before the run ends (KeepIncomingPicture).
  FIncoming = &picture.Graphic();

  FComposer = std::make_unique<FrameComposer>(screen, *FOldScreen, *FIncoming, *FOwner.FRandom);
  SetProgress(FReverse ? 100 : 0);
}

void TransitionRun::KeepIncomingPicture() {
  const TPicture& picture = FOwner.FPicture;
  if (FIncoming != &picture.Graphic()) return;  // no run, or it has its copy
  FNewPicture = TransitionBitmap(FSpareNewPicture);
  DrawBitmap(*FNewPicture, 0, 0, picture.Graphic());
  FIncoming = FNewPicture.get();
  if (FComposer) FComposer->ReplaceNewPicture(*FIncoming);
}

std::unique_ptr<Bitmap> TransitionRun::TransitionBitmap(std::unique_ptr<Bitmap>& spare) const {
  const Bitmap& screen = FOwner.FImage.Frame();
  std::unique_ptr<Bitmap> b = spare ? std::move(spare) : std::make_unique<Bitmap>();
  if (b->Width() != screen.Width() || b->Height() != screen.Height()) b->Resize(screen.Width(), screen.Height());
  return b;
}

void TransitionRun::DropSpares() {
  FSpareOldScreen.reset();
  FSpareNewPicture.reset();
}

// ---- stepping ------------------------------------------------------------------------------

int TransitionRun::NextProgress() const {
  const int p = FProgress.load();
  if (FReverse) return p < FStep ? 0 : p - FStep;
  return p + FStep;
}

bool TransitionRun::AtEndValue() const {
  const int p = FProgress.load();
  return FReverse ? p == 0 : p == 100;
}

void TransitionRun::Animate() {
  if (!FThreaded) {
    RunLooped();
    return;
  }
  ReapThreads(false);
  // A thread still on its way out (Manual went on and off quickly) must not keep
  // stepping beside the new one; its end notification is then ignored.
  if (FThread != nullptr) FThread->Terminate();
  FState = TransitionState::Threaded;  // before the thread starts reading it
  FThreads.push_back(std::make_unique<TAnimateThread>(*this, FOwner.FHost.MainThread()));
  FThread = FThreads.back().get();
}

void TransitionRun::RunLooped() {
  SurfaceHost& host = FOwner.FHost;
  FState = TransitionState::Looped;
  const std::shared_ptr<bool> alive = FAlive;
  bool done = false;
  do {
    const uint32_t t0 = TickCount();
    SetProgress(NextProgress());
    done = AtEndValue();
    if (!done) {
      uint32_t t;
      do {
        host.ProcessMessages();
        if (!*alive) return;  // closed by a handler while messages were processed
        t = TickCount();
      } while (!(t - t0 > FDelay || FState != TransitionState::Looped));
    }
  } while (!done && FState == TransitionState::Looped);
  // A handler may have stopped the run, or held it with Manual, already.
  if (done && FState == TransitionState::Looped) AnimationDone(nullptr);
}

void TransitionRun::SetProgress(int Value) {
  Value = std::clamp(Value, 0, 100);
  if (!Animating() || Value == FProgress) return;
  // Going back repaints the whole picture. It goes out with the frame drawn next, as part
  // of what that frame changed, so a window that puts frames on screen itself sends it
  // from the frame in one go rather than repainting it through its own paint.
  const bool back = Value < FProgress && !FOwner.FPainting;
  if (back) FOwner.InvalidatePicture(FOwner.FImage.Frame().Bounds(), true);
  FProgress = static_cast<uint8_t>(Value);
  DrawFrame();
  // A frame that ended before drawing asked for no repaint.
  if (back) FOwner.FHost.RepaintNow();
  if (FOwner.OnProgress && !Closing()) FOwner.OnProgress();
}

void TransitionRun::DrawFrame() {
  if (!FComposer) return;
  FrameOutcome outcome;
  // Frame events only when a handler is assigned: without them the engine restores and
  // redraws only what changes.
  const bool hooked = FOwner.OnBeforeNewFrame || FOwner.OnCustomDraw || FOwner.OnAfterNewFrame;
  FFrameInvalid.Count = 0;
  ++FFrameDepth;
  try {
    outcome = FComposer->DrawFrame(FStyle, FProgress, FStep, this, hooked ? &FHooks : nullptr, FReverse);
  } catch (...) {
    --FFrameDepth;
    // The frame may have changed anything it was drawing.
    outcome.Damage.Set(FOwner.FImage.Frame().Bounds());
    RepaintChanged(outcome.Damage);
    if (!FOwner.FPainting) FOwner.FHost.RepaintNow();
    throw;
  }
  --FFrameDepth;
  FOwner.FImage.FrameChanged();
  RepaintChanged(outcome.Damage);
  if (!Animating()) {  // a handler ended the run during this frame: free what it used
    ReleaseTransition();
    if (!FOwner.FPainting) FOwner.FHost.RepaintNow();
    return;
  }
  FProgress = static_cast<uint8_t>(outcome.Progress);
  if (outcome.Drawn) ++FFramesDrawn;
  if (!outcome.Invalidated) return;  // not a style: the frame ends before its end step
  if (!FOwner.FPainting) FOwner.FHost.RepaintNow();
}

void TransitionRun::RepaintChanged(const TouchedArea& damage) {
  const PictureLayout layout = FOwner.FImage.Layout(FOwner.Client());
  const bool center = FOwner.FImage.Center();
  for (int i = 0; i < FFrameInvalid.Count; ++i)
    for (int k = 0; k < damage.Count; ++k) {
      const TRect r = MapPictureToControl(
          Intersect(FFrameInvalid.Rects[static_cast<size_t>(i)], damage.Rects[static_cast<size_t>(k)]), layout, center);
      if (!r.IsEmpty()) FOwner.FHost.InvalidateFrame(r);
    }
  FFrameInvalid.Count = 0;
}

void TransitionRun::SetManual(bool Value) {
  if (Value == FManual) return;
  FManual = Value;
  const TransitionState state = FState;
  if (!Animating()) {
    FProgress = FReverse ? 100 : 0;
  } else if (!Value) {
    // Held, or still stepping because the thread has not noticed Manual yet: a fresh
    // run of stepping replaces it either way.
    if (state == TransitionState::Manual || state == TransitionState::Threaded) Animate();
  } else if (state == TransitionState::Looped) {
    FState = TransitionState::Manual;  // the loop ends after its current frame
  } else if (FThread != nullptr) {
    FThread->Wake();  // let it notice at once rather than after its sleep
  }
}

// ---- the animation thread's requests ---------------------------------------------------------

bool TransitionRun::ThreadShouldStop() const {
  const TransitionState s = FState;
  return FManual || s == TransitionState::Stopping || s == TransitionState::Closing;
}

void TransitionRun::NextFrameFromThread() { SetProgress(NextProgress()); }

// ---- ending ------------------------------------------------------------------------------------

void TransitionRun::AnimationDone(TAnimateThread* Sender) {
  // A thread that was replaced or let go ends without touching the transition.
  if (Sender != nullptr && Sender != FThread) return;
  FThread = nullptr;
  const TransitionState state = FState;
  const bool quiet = state == TransitionState::Stopping || state == TransitionState::Closing;
  if (!quiet && FManual) {  // held open for stepping through Progress
    FState = TransitionState::Manual;
    return;
  }
  if (state != TransitionState::Closing) FState = TransitionState::Idle;
  FOwner.RunEnded(*this);
  ReleaseTransition();
  if (quiet) return;
  Completed();
}

void TransitionRun::Completed() {
  ++FTransitionsCompleted;
  FLastTransitionMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FTransitionStart).count();
  FTransitionCpuUs += ProcessCpuMicroseconds() - FTransitionCpuStart;
  if (ShowObserver* observer = FOwner.FObserver) observer->TransitionCompleted(FOwner);
  if (FOwner.OnComplete) FOwner.OnComplete();
}

void TransitionRun::ReleaseTransition() {
  // The frame on the stack still uses the bitmaps; DrawFrame frees them when it returns.
  if (FFrameDepth > 0) return;
  FComposer.reset();
  FIncoming = nullptr;
  if (FNewPicture) FSpareNewPicture = std::move(FNewPicture);
  FSpareOldScreen = std::move(FOldScreen);
  // A closing surface keeps nothing.
  if (Closing()) DropSpares();
}

void TransitionRun::End(RunEnd how) {
  if (how == RunEnd::Closing)
    Close();
  else
    Stop();
}

void TransitionRun::Stop() {
  const TransitionState before = FState;
  if (!Animating() || before == TransitionState::Stopping) return;
  FState = TransitionState::Stopping;
  try {
    if (FThread != nullptr && FThread->Serving()) {
      // Called from inside a frame the thread is waiting for: waiting for the thread
      // here could never end. Let it go (its end notification is then ignored) and
      // close the transition now.
      FThread->Terminate();
      FThread = nullptr;
      AnimationDone(nullptr);
    } else if (FThread != nullptr) {
      TAnimateThread* thread = FThread;
      thread->Terminate();
      FOwner.FHost.MainThread().ServeUntil([thread] { return thread->Done(); });
      ReapThreads(false);
    } else {
      AnimationDone(nullptr);
    }
  } catch (...) {
    if (FState == TransitionState::Stopping) FState = before;
    throw;
  }
  if (FState == TransitionState::Stopping) FState = TransitionState::Idle;
}

void TransitionRun::Close() {
  if (Closing()) return;
  FState = TransitionState::Closing;
  *FAlive = false;
  // Wait for every animation thread while serving its calls to the main thread: a
  // pending frame and the end notification run here, before the surface goes away.
  for (auto& t : FThreads) t->Terminate();
  ReapThreads(true);
  FThread = nullptr;
  ReleaseTransition();
}

void TransitionRun::ReapThreads(bool wait) {
  if (wait) {
    FOwner.FHost.MainThread().ServeUntil([this] {
      return std::all_of(FThreads.begin(), FThreads.end(), [](const auto& t) { return t->Done(); });
    });
  }
  // A thread marked done has made its last call; joining it is brief.
  std::erase_if(FThreads, [](const auto& t) {
    if (!t->Done()) return false;
    t->Join();
    return true;
  });
}

}  // namespace plume
