#include "core/surface/Surface.h"

#include <algorithm>
#include <atomic>

#include "core/engine/Blit.h"
#include "core/surface/AnimateThread.h"
#include "core/surface/ShowObserver.h"
#include "platform/ProcessTime.h"
#include "platform/Tick.h"

namespace plume {

namespace {

std::atomic<ShowObserver*> installedObserver{nullptr};

// Forwards the frame's invalidations to the surface.
class SurfaceSink final : public InvalidateSink {
 public:
  explicit SurfaceSink(Surface& s) : surface_(s) {}
  void InvalidatePicture(const TRect& r) override { surface_.InvalidatePicture(r); }

 private:
  Surface& surface_;
};

}  // namespace

Surface::Surface(SurfaceHost& host) : FHost(host), FRandom(&ProgramRandom()) {
  FPicture.OnChanging = [this] { KeepIncomingPicture(); };
  FPicture.OnChange = [this] { PictureChanged(); };
  FBgPicture.OnChange = [this] { BgPictureChanged(); };
  FHooks.BeforeNewFrame = [this] {
    if (!OnBeforeNewFrame) return false;
    OnBeforeNewFrame(*FIncoming, FScreen);
    return true;
  };
  FHooks.CustomDraw = [this] {
    if (!OnCustomDraw) return false;
    OnCustomDraw(*FIncoming, FScreen);
    return true;
  };
  FHooks.AfterNewFrame = [this] {
    if (!OnAfterNewFrame) return false;
    OnAfterNewFrame(*FIncoming, FScreen);
    return true;
  };
}

Surface::~Surface() { Close(); }

void Surface::Close() {
  if (FState == TransitionState::Closing) return;
  EndPanZoom();
  FState = TransitionState::Closing;
  *FAlive = false;
  // Wait for every animation thread while serving its calls to the main thread: a
  // pending frame and the end notification run here, before the surface goes away.
  for (auto& t : FThreads) t->Terminate();
  ReapThreads(true);
  FThread = nullptr;
  ReleaseTransition();
  if (ShowObserver* observer = installedObserver.load()) observer->SurfaceClosed(*this);
}

bool Surface::Animating() const {
  const TransitionState s = FState;
  return s != TransitionState::Idle && s != TransitionState::Closing;
}

// ---- property setters ------------------------------------------------------------------

void Surface::SetPicture(const TPicture* Value) {
  if (Value == nullptr)
    FPicture.Clear();
  else
    FPicture.Assign(*Value);
}

void Surface::SetBgPicture(const TPicture* Value) {
  if (Value == nullptr)
    FBgPicture.Clear();
  else
    FBgPicture.Assign(*Value);
}

void Surface::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  FHost.AlignChanged();
}

void Surface::Repaint() {
  if (!FPainting) FHost.InvalidateControl(Client());
}

void Surface::SetBgMode(TBackgroundMode Value) {
  if (Value == FBgMode) return;
  FBgMode = Value;
  if (FBgPicture.HasGraphic()) Repaint();
}

void Surface::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (FAutoSize) AutoSizeToPicture();
}

void Surface::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  if (FPicture.HasGraphic()) {
    CalcPictureRect();
    if (!FScreen.IsEmpty()) Repaint();
  }
}

void Surface::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  if (!FScreen.IsEmpty()) Repaint();
}

void Surface::SetStretchFine(bool Value) {
  if (Value == FStretchFine) return;
  FStretchFine = Value;
  if (!FScreen.IsEmpty()) Repaint();
}

void Surface::SetStep(uint16_t Value) { FStep = std::clamp<uint16_t>(Value, 1, 100); }

void Surface::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Repaint();
}

// ---- picture changes and placement -------------------------------------------------------

void Surface::PictureChanged() {
  // The pan and zoom draws from Picture: a new one ends it, the frame stays as it is.
  EndPanZoom();
  if (FState == TransitionState::Closing) return;
  if (FPicture.HasGraphic() && FAutoSize) AutoSizeToPicture();
  if (OnChange) OnChange();
}

void Surface::BgPictureChanged() {
  ++FBgGeneration;
  if (FBgMode != TBackgroundMode::bmNone) Repaint();
}

void Surface::AutoSizeToPicture() {
  if (FPicture.HasGraphic() && FAlign == TAlign::alNone) FHost.ResizeControl(FPicture.Width(), FPicture.Height());
}

void Surface::ClientResized() {
  if (FPicture.HasGraphic()) {
    CalcPictureRect();
    if (!FScreen.IsEmpty()) Repaint();
  }
}

void Surface::CalcPictureRect() {
  if (FScreen.IsEmpty()) return;
  FPicRect = plume::CalcPictureRect(FScreen.Width(), FScreen.Height(), FHost.ClientWidth(), FHost.ClientHeight(), FCenter);
}

PictureLayout Surface::Layout() const {
  PictureLayout l;
  l.PicRect = FPicRect;
  l.Client = Client();
  l.Stretch = FStretch;
  l.StretchFine = FStretchFine;
  return l;
}

void Surface::InvalidatePicture(const TRect& R) { InvalidatePicture(R, false); }

void Surface::InvalidatePicture(const TRect& R, bool withNextFrame) {
  const TRect r = MapPictureToControl(R, Layout(), FCenter);
  if (FState == TransitionState::Closing) return;
  if (ShowObserver* observer = installedObserver.load()) observer->PictureInvalidated(*this, r);
  if (FFrameDepth > 0) {
    FFrameInvalid.Add(R);
    return;
  }
  if (r.IsEmpty()) return;
  if (withNextFrame)
    FHost.InvalidateFrame(r);
  else
    FHost.InvalidateControl(r);
}

void Surface::RepaintChanged(const TouchedArea& damage) {
  const PictureLayout layout = Layout();
  for (int i = 0; i < FFrameInvalid.Count; ++i)
    for (int k = 0; k < damage.Count; ++k) {
      const TRect r = MapPictureToControl(
          Intersect(FFrameInvalid.Rects[static_cast<size_t>(i)], damage.Rects[static_cast<size_t>(k)]), layout, FCenter);
      if (!r.IsEmpty()) FHost.InvalidateFrame(r);
    }
  FFrameInvalid.Count = 0;
}

void Surface::SetFrameMemory(PixelMemory* memory) { FScreen.PlaceIn(memory); }

void Surface::Clear() {
  // Not while a frame is being drawn into FScreen, nor during a transition.
  if (Animating() || FFrameDepth > 0 || FScreen.IsEmpty()) return;
  EndPanZoom();
  // The frame's storage goes too (outside memory is given back, and kept for the next one).
  FScreen = Bitmap();
  FSpareOldScreen.reset();
  FSpareNewPicture.reset();
  ++FScreenGeneration;
  FHost.InvalidateControl(Client());
}

// ---- the control image -------------------------------------------------------------------

SurfaceLook Surface::Look() const {
  SurfaceLook look;
  look.Color = FColor;
  look.BgPicture = &FBgPicture.Graphic();
  look.BgMode = FBgMode;
  look.Screen = &FScreen;
  look.Layout = Layout();
  return look;
}

Surface::BufferKey Surface::KeyOf(const SurfaceLook& look) const {
  BufferKey key;
  key.Color = look.Color;
  key.BgMode = look.BgMode;
  key.BgGeneration = FBgGeneration;
  key.Layout = look.Layout;
  key.ScreenWidth = FScreen.Width();
  key.ScreenHeight = FScreen.Height();
  return key;
}

void Surface::ComposeBuffer() {
  const SurfaceLook look = Look();
  ComposeSurfaceBuffer(FBuffer, look);
  FBufferKey = KeyOf(look);
  FBufferGeneration = FScreenGeneration;
  FBufferValid = true;
}

bool Surface::BufferCurrent() const {
  if (!FBufferValid || !(KeyOf(Look()) == FBufferKey)) return false;
  // A stretched frame is shown from the buffer, so it must hold the frame too.
  return !FStretch || FScreen.IsEmpty() || FBufferGeneration == FScreenGeneration;
}

int Surface::PiecesOf(const TRect& area, std::array<SurfacePiece, kMaxPieces>& out) {
  const TRect a = Intersect(area, Client());
  if (a.IsEmpty()) return 0;
  if (!BufferCurrent()) ComposeBuffer();
  const TRect pic = FScreen.IsEmpty() || FStretch ? TRect{} : Intersect(a, FPicRect);
  if (pic.IsEmpty()) {
    out[0] = SurfacePiece{a, &FBuffer, a.Left, a.Top};
    return 1;
  }
  int n = 0;
  out[static_cast<size_t>(n++)] = SurfacePiece{pic, &FScreen, pic.Left - FPicRect.Left, pic.Top - FPicRect.Top};
  // The background around the frame: the bands above and below, then beside it.
  const TRect around[] = {{a.Left, a.Top, a.Right, pic.Top},
                          {a.Left, pic.Bottom, a.Right, a.Bottom},
                          {a.Left, pic.Top, pic.Left, pic.Bottom},
                          {pic.Right, pic.Top, a.Right, pic.Bottom}};
  for (const TRect& r : around)
    if (!r.IsEmpty()) out[static_cast<size_t>(n++)] = SurfacePiece{r, &FBuffer, r.Left, r.Top};
  return n;
}

// ---- transitions ---------------------------------------------------------------------

void Surface::Execute() {
  // Not inside a frame either: its bitmaps are in use until it returns.
  if (Animating() || FState == TransitionState::Closing || FFrameDepth > 0 || !FPicture.HasGraphic()) return;
  // The snapshot is the frame the pan and zoom left on screen.
  EndPanZoom();
  // Open and not yet stepped while it is prepared: the first frame is drawn then.
  FState = TransitionState::Manual;
  FTransitionStart = std::chrono::steady_clock::now();
  FTransitionCpuStart = ProcessCpuMicroseconds();
  try {
    PrepareTransition();
    if (FState == TransitionState::Manual && !FManual) Animate();
  } catch (...) {
    ReleaseTransition();
    if (FState != TransitionState::Closing) FState = TransitionState::Idle;
    throw;
  }
}

void Surface::PrepareTransition() {
  // The snapshot is what the control shows where the new picture goes. When the frame keeps
  // its size and place, unstretched and inside the control, that is the frame itself, which
  // every paint shows there. Otherwise it comes from the control image, composed afresh: that
  // gives what the last paint showed, and also covers a surface that has not painted since
  // it last changed (hidden, just resized, or with a repaint still pending).
  const bool frameStays = !FStretch && !FScreen.IsEmpty() && FScreen.Width() == FPicture.Width() &&
                          FScreen.Height() == FPicture.Height() &&
                          plume::CalcPictureRect(FScreen.Width(), FScreen.Height(), FHost.ClientWidth(),
                                                 FHost.ClientHeight(), FCenter) == FPicRect &&
                          Intersect(FPicRect, Client()) == FPicRect;
  if (!frameStays) ComposeBuffer();

  FScreen.ResizeKeeping(FPicture.Width(), FPicture.Height(), FColor);
  ++FScreenGeneration;
  CalcPictureRect();

  // Both are written whole here, so a kept bitmap's old pixels never show.
  FOldScreen = TransitionBitmap(FSpareOldScreen);
  if (frameStays)
    DrawBitmap(*FOldScreen, 0, 0, FScreen);
  else
    StretchCopy(*FOldScreen, FOldScreen->Bounds(), FBuffer, DisplayRect(Layout()));

  // The run reads the incoming picture where Picture keeps it, at the frame's size; it is
  // copied only should Picture change before the run ends (KeepIncomingPicture).
  FIncoming = &FPicture.Graphic();

  FComposer = std::make_unique<FrameComposer>(FScreen, *FOldScreen, *FIncoming, *FRandom);
  SetProgress(FReverse ? 100 : 0);
}

void Surface::KeepIncomingPicture() {
  if (FIncoming != &FPicture.Graphic()) return;  // no run, or it has its copy
  FNewPicture = TransitionBitmap(FSpareNewPicture);
  DrawBitmap(*FNewPicture, 0, 0, FPicture.Graphic());
  FIncoming = FNewPicture.get();
  if (FComposer) FComposer->ReplaceNewPicture(*FIncoming);
}

std::unique_ptr<Bitmap> Surface::TransitionBitmap(std::unique_ptr<Bitmap>& spare) const {
  std::unique_ptr<Bitmap> b = spare ? std::move(spare) : std::make_unique<Bitmap>();
  if (b->Width() != FScreen.Width() || b->Height() != FScreen.Height()) b->Resize(FScreen.Width(), FScreen.Height());
  return b;
}

int Surface::NextProgress() const {
  const int p = FProgress.load();
  if (FReverse) return p < FStep ? 0 : p - FStep;
  return p + FStep;
}

bool Surface::AtEndValue() const {
  const int p = FProgress.load();
  return FReverse ? p == 0 : p == 100;
}

void Surface::Animate() {
  if (FThreaded) {
    ReapThreads(false);
    // A thread still on its way out (Manual went on and off quickly) must not keep
    // stepping beside the new one; its end notification is then ignored.
    if (FThread != nullptr) FThread->Terminate();
    FState = TransitionState::Threaded;  // before the thread starts reading it
    FThreads.push_back(std::make_unique<TAnimateThread>(*this, FHost.MainThread()));
    FThread = FThreads.back().get();
    return;
  }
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
        FHost.ProcessMessages();
        if (!*alive) return;  // closed by a handler while messages were processed
        t = TickCount();
      } while (!(t - t0 > FDelay || FState != TransitionState::Looped));
    }
  } while (!done && FState == TransitionState::Looped);
  // A handler may have stopped the run, or held it with Manual, already.
  if (done && FState == TransitionState::Looped) AnimationDone(nullptr);
}

void Surface::SetProgress(int Value) {
  Value = std::clamp(Value, 0, 100);
  if (!Animating() || Value == FProgress) return;
  // Going back repaints the whole picture. It goes out with the frame drawn next, as part
  // of what that frame changed, so a window that puts frames on screen itself sends it
  // from the frame in one go rather than repainting it through its own paint.
  const bool back = Value < FProgress && !FPainting;
  if (back) InvalidatePicture(FScreen.Bounds(), true);
  FProgress = static_cast<uint8_t>(Value);
  DrawFrame();
  // A frame that ended before drawing asked for no repaint.
  if (back) FHost.RepaintNow();
  if (OnProgress && FState != TransitionState::Closing) OnProgress();
}

void Surface::DrawFrame() {
  if (!FComposer) return;
  SurfaceSink sink(*this);
  FrameOutcome outcome;
  // Frame events only when a handler is assigned: without them the engine restores and
  // redraws only what changes.
  const bool hooked = OnBeforeNewFrame || OnCustomDraw || OnAfterNewFrame;
  FFrameInvalid.Count = 0;
  ++FFrameDepth;
  try {
    outcome = FComposer->DrawFrame(FStyle, FProgress, FStep, &sink, hooked ? &FHooks : nullptr, FReverse);
  } catch (...) {
    --FFrameDepth;
    // The frame may have changed anything it was drawing.
    outcome.Damage.Set(FScreen.Bounds());
    RepaintChanged(outcome.Damage);
    if (!FPainting) FHost.RepaintNow();
    throw;
  }
  --FFrameDepth;
  ++FScreenGeneration;
  RepaintChanged(outcome.Damage);
  if (!Animating()) {  // a handler ended the run during this frame: free what it used
    ReleaseTransition();
    if (!FPainting) FHost.RepaintNow();
    return;
  }
  FProgress = static_cast<uint8_t>(outcome.Progress);
  if (outcome.Drawn) ++FFramesDrawn;
  if (!outcome.Invalidated) return;  // not a style: the frame ends before its end step
  if (!FPainting) FHost.RepaintNow();
}

void Surface::ReleaseTransition() {
  // The frame on the stack still uses the bitmaps; DrawFrame frees them when it returns.
  if (FFrameDepth > 0) return;
  FComposer.reset();
  FIncoming = nullptr;
  if (FNewPicture) FSpareNewPicture = std::move(FNewPicture);
  FSpareOldScreen = std::move(FOldScreen);
  // A closing surface keeps nothing.
  if (FState == TransitionState::Closing) {
    FSpareNewPicture.reset();
    FSpareOldScreen.reset();
  }
}

bool Surface::ThreadShouldStop() const {
  const TransitionState s = FState;
  return FManual || s == TransitionState::Stopping || s == TransitionState::Closing;
}

void Surface::NextFrameFromThread() { SetProgress(NextProgress()); }

void Surface::AnimationDone(TAnimateThread* Sender) {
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
  ReleaseTransition();
  if (quiet) return;
  ++FTransitionsCompleted;
  FLastTransitionMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FTransitionStart).count();
  FTransitionCpuUs += ProcessCpuMicroseconds() - FTransitionCpuStart;
  if (ShowObserver* observer = installedObserver.load()) observer->TransitionCompleted(*this);
  if (OnComplete) OnComplete();
}

void Surface::Stop() {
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
      FHost.MainThread().ServeUntil([thread] { return thread->Done(); });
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

void Surface::SetManual(bool Value) {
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

void Surface::ReapThreads(bool wait) {
  if (wait) {
    FHost.MainThread().ServeUntil([this] {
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

// ---- the held picture's pan and zoom ----------------------------------------------------

bool Surface::BeginPanZoom(TPanCorner Corner) {
  EndPanZoom();
  if (Animating() || FState == TransitionState::Closing || FFrameDepth > 0 || !FPicture.HasGraphic() ||
      FScreen.Width() != FPicture.Width() || FScreen.Height() != FPicture.Height())
    return false;
  FPanCorner = Corner;
  FPanScratch.SizeFor(FScreen.Width());
  FPanZoomCpuStart = ProcessCpuMicroseconds();
  FPanZoom = true;
  return true;
}

void Surface::PanZoomFrame(uint32_t t) {
  if (!FPanZoom) return;
  const Bitmap& picture = FPicture.Graphic();
  DrawPanZoom(FScreen, picture, PanZoomViewAt(picture.Width(), picture.Height(), FPanCorner, t), FPanScratch);
  ++FScreenGeneration;
  ++FPanZoomFrames;
  // Every pixel of the frame may have moved.
  const TRect r = MapPictureToControl(FScreen.Bounds(), Layout(), FCenter);
  if (r.IsEmpty()) return;
  FHost.InvalidateFrame(r);
  if (!FPainting) FHost.RepaintNow();
}

void Surface::EndPanZoom() {
  if (!FPanZoom) return;
  FPanZoom = false;
  FPanZoomCpuUs += ProcessCpuMicroseconds() - FPanZoomCpuStart;
}

void InstallShowObserver(ShowObserver* observer) { installedObserver.store(observer); }

}  // namespace plume
