#include "Plumescreen/widget/Plumescreen.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Plumescreen/engine/Blit.h"
#include "Plumescreen/widget/AnimateThread.h"
#include "platform/Tick.h"
#include "platform/qt/MainThreadCalls.h"

namespace plume {

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Forwards the frame's invalidations to the surface.
class SurfaceSink final : public InvalidateSink {
 public:
  explicit SurfaceSink(TCustomPlumescreen& s) : surface_(s) {}
  void InvalidatePicture(const TRect& r) override { surface_.InvalidatePicture(r); }

 private:
  TCustomPlumescreen& surface_;
};

}  // namespace

TCustomPlumescreen::TCustomPlumescreen(QWidget* Owner) : QWidget(Owner), FRandom(&ProgramRandom()) {
  // A plain child widget: it paints into its parent's window, with no native window.
  setAttribute(Qt::WA_NoSystemBackground);
  MainThreadCalls::Instance().AttachToEventLoop();
  FPicture.OnChange = [this] { PictureChanged(); };
  FBgPicture.OnChange = [this] { BgPictureChanged(); };
  resize(100, 100);
  FHooks.BeforeNewFrame = [this] {
    if (!OnBeforeNewFrame) return false;
    OnBeforeNewFrame(this, *FNewPicture, FScreen);
    return true;
  };
  FHooks.CustomDraw = [this] {
    if (!OnCustomDraw) return false;
    OnCustomDraw(this, *FNewPicture, FScreen);
    return true;
  };
  FHooks.AfterNewFrame = [this] {
    if (!OnAfterNewFrame) return false;
    OnAfterNewFrame(this, *FNewPicture, FScreen);
    return true;
  };
}

TCustomPlumescreen::~TCustomPlumescreen() {
  FDestroying = true;
  // Wait for every animation thread while serving its calls to the main thread: a
  // pending frame and the end notification run here, before the surface goes away.
  for (auto& t : FThreads) t->Terminate();
  ReapThreads(true);
  FComposer.reset();
}

// For measuring a show (bench/saver/frame-cost.sh): the frames drawn and the transitions
// completed so far, and how long the last one took, rewritten after each transition.
void TCustomPlumescreen::WriteFrameCount() const {
  const char* path = std::getenv("PLUME_FRAME_COUNT_FILE");
  if (path == nullptr) return;
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "frames %llu transitions %llu last_transition_ms %lld\n",
                 static_cast<unsigned long long>(FFramesDrawn), static_cast<unsigned long long>(FTransitionsDone),
                 static_cast<long long>(FLastTransitionMs));
    std::fclose(f);
  }
}

// ---- property setters ------------------------------------------------------------------

void TCustomPlumescreen::SetPicture(const TPicture* Value) {
  if (Value == nullptr)
    FPicture.Clear();
  else
    FPicture.Assign(*Value);
}

void TCustomPlumescreen::SetBgPicture(const TPicture* Value) {
  if (Value == nullptr)
    FBgPicture.Clear();
  else
    FBgPicture.Assign(*Value);
}

void TCustomPlumescreen::SetBgMode(TBackgroundMode Value) {
  if (Value == FBgMode) return;
  FBgMode = Value;
  if (FBgPicture.HasGraphic() && !FPainting) update();
}

void TCustomPlumescreen::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (FAutoSize) AutoSizeToPicture();
}

void TCustomPlumescreen::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  if (FPicture.HasGraphic()) {
    CalcPictureRect();
    if (!FScreen.IsEmpty() && !FPainting) update();
  }
}

void TCustomPlumescreen::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  if (!FScreen.IsEmpty() && !FPainting) update();
}

void TCustomPlumescreen::SetStretchFine(bool Value) {
  if (Value == FStretchFine) return;
  FStretchFine = Value;
  if (!FScreen.IsEmpty() && !FPainting) update();
}

void TCustomPlumescreen::SetStep(uint16_t Value) { FStep = std::clamp<uint16_t>(Value, 1, 100); }

void TCustomPlumescreen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (!FPainting) update();
}

void TCustomPlumescreen::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  if (QWidget* parent = parentWidget()) {
    parent->removeEventFilter(this);
    if (FAlign == TAlign::alClient) parent->installEventFilter(this);
  }
  FollowParent();
}

void TCustomPlumescreen::FollowParent() {
  if (FAlign == TAlign::alClient && parentWidget() != nullptr) setGeometry(parentWidget()->rect());
}

bool TCustomPlumescreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) FollowParent();
  return QWidget::eventFilter(watched, event);
}

// ---- picture changes and placement -------------------------------------------------------

void TCustomPlumescreen::PictureChanged() {
  if (FDestroying) return;
  if (FPicture.HasGraphic() && FAutoSize) AutoSizeToPicture();
  if (OnChange) OnChange(this);
}

void TCustomPlumescreen::BgPictureChanged() {
  ++FBgGeneration;
  if (FBgMode != TBackgroundMode::bmNone && !FPainting) update();
}

void TCustomPlumescreen::AutoSizeToPicture() {
  if (FPicture.HasGraphic() && FAlign == TAlign::alNone) resize(FPicture.Width(), FPicture.Height());
}

void TCustomPlumescreen::CalcPictureRect() {
  if (FScreen.IsEmpty()) return;
  FPicRect = plume::CalcPictureRect(FScreen.Width(), FScreen.Height(), width(), height(), FCenter);
}

PictureLayout TCustomPlumescreen::Layout() const {
  PictureLayout l;
  l.PicRect = FPicRect;
  l.Client = TRect{0, 0, width(), height()};
  l.Stretch = FStretch;
  l.StretchFine = FStretchFine;
  return l;
}

void TCustomPlumescreen::InvalidatePicture(const TRect& R) {
  const TRect r = MapPictureToControl(R, Layout(), FCenter);
  if (FDestroying) return;
  if (FLogInvalidations) FInvalidationLog.push_back(Offset(r, x(), y()));
  if (r.IsEmpty()) return;
  update(ToQRect(r));
  FPendingRepaint += ToQRect(r);
}

void TCustomPlumescreen::RepaintPending() {
  if (FPendingRepaint.isEmpty()) return;
  const QRegion region = FPendingRepaint;
  FPendingRepaint = QRegion();
  if (isVisible()) repaint(region);
}

void TCustomPlumescreen::Clear() {
  if (FAnimating || FScreen.IsEmpty()) return;
  if (!FScreenLock.try_lock()) return;
  FScreenLock.unlock();
  FScreen = Bitmap();
  update();
}

// ---- painting ------------------------------------------------------------------------

SurfaceLook TCustomPlumescreen::Look() const {
  SurfaceLook look;
  look.Color = FColor;
  look.BgPicture = &FBgPicture.Graphic();
  look.BgMode = FBgMode;
  look.Screen = &FScreen;
  look.Layout = Layout();
  return look;
}

TCustomPlumescreen::BufferKey TCustomPlumescreen::KeyOf(const SurfaceLook& look) const {
  BufferKey key;
  key.Color = look.Color;
  key.BgMode = look.BgMode;
  key.BgGeneration = FBgGeneration;
  key.Layout = look.Layout;
  key.ScreenWidth = FScreen.Width();
  key.ScreenHeight = FScreen.Height();
  return key;
}

void TCustomPlumescreen::ComposeBuffer() {
  const SurfaceLook look = Look();
  ComposeSurfaceBuffer(FBuffer, look);
  FBufferKey = KeyOf(look);
  FBufferValid = true;
}

void TCustomPlumescreen::Paint() {
  const SurfaceLook look = Look();
  if (!FBufferValid || !(KeyOf(look) == FBufferKey) ||
      !RefreshSurfaceBuffer(FBuffer, look, FPaintArea))
    ComposeBuffer();
  if (FBuffer.IsEmpty()) return;
  const QRect area = ToQRect(Intersect(FPaintArea, FBuffer.Bounds()));
  if (area.isEmpty()) return;
  const QImage image(FBuffer.Row(0), FBuffer.Width(), FBuffer.Height(),
                     static_cast<qsizetype>(FBuffer.Stride()), QImage::Format_BGR888);
  QPainter painter(this);
  if (!FTransparentMode) {
    painter.drawImage(area.topLeft(), image, area);
    return;
  }
  // Pixels of the transparent colour are left undrawn: the parent shows through.
  QImage keyed = image.copy(area).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(RedOf(FTransparentColor), GreenOf(FTransparentColor), BlueOf(FTransparentColor));
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == (key & 0x00FFFFFFu)) line[x] = 0;
  }
  painter.drawImage(area.topLeft(), keyed);
}

void TCustomPlumescreen::paintEvent(QPaintEvent* event) {
  if (FPainting || !MainThreadCalls::OnMainThread()) return;
  const QRect r = event->rect();
  FPaintArea = TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  FPainting = true;
  try {
    Paint();
  } catch (...) {
    // A failed paint leaves the old image; the next invalidation paints again.
  }
  FPainting = false;
}

void TCustomPlumescreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FPicture.HasGraphic()) {
    CalcPictureRect();
    if (!FScreen.IsEmpty() && !FPainting) update();
  }
}

void TCustomPlumescreen::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TCustomPlumescreen::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (OnMouseLeave) OnMouseLeave(this);
}

void TCustomPlumescreen::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, event->button(), p.x(), p.y());
}

void TCustomPlumescreen::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  const QPoint p = event->position().toPoint();
  if (OnMouseUp) OnMouseUp(this, event->button(), p.x(), p.y());
  if (OnClick && rect().contains(p)) OnClick(this);
}

void TCustomPlumescreen::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  const QPoint p = event->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, p.x(), p.y());
}

void TCustomPlumescreen::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick(this);
}

// ---- transitions ---------------------------------------------------------------------

void TCustomPlumescreen::Execute() {
  if (FAnimating || !FPicture.HasGraphic()) return;
  FAnimating = true;
  FTransitionStart = std::chrono::steady_clock::now();
  try {
    PrepareTransition();
    if (!FManual) Animate();
  } catch (...) {
    ReleaseTransition();
    FAnimating = false;
    throw;
  }
}

void TCustomPlumescreen::PrepareTransition() {
  // The snapshot comes from the control image. Composing it afresh gives what the last
  // paint showed, and also covers a surface that has not painted since it last changed
  // (hidden, just resized, or with a repaint still pending).
  ComposeBuffer();

  FScreen.ResizeKeeping(FPicture.Width(), FPicture.Height(), FColor);
  CalcPictureRect();

  FOldScreen = std::make_unique<Bitmap>(FScreen.Width(), FScreen.Height());
  StretchCopy(*FOldScreen, FOldScreen->Bounds(), FBuffer, DisplayRect(Layout()));

  FNewPicture = std::make_unique<Bitmap>(FScreen.Width(), FScreen.Height());
  DrawBitmap(*FNewPicture, 0, 0, FPicture.Graphic());

  FComposer = std::make_unique<FrameComposer>(FScreen, *FOldScreen, *FNewPicture, *FRandom);
  SetProgress(FReverse ? 100 : 0);
}

int TCustomPlumescreen::NextProgress() const {
  const int p = FProgress.load();
  if (FReverse) return p < FStep ? 0 : p - FStep;
  return p + FStep;
}

bool TCustomPlumescreen::AtEndValue() const {
  const int p = FProgress.load();
  return FReverse ? p == 0 : p == 100;
}

void TCustomPlumescreen::Animate() {
  if (FThreaded) {
    ReapThreads(false);
    // A thread still on its way out (Manual went on and off quickly) must not keep
    // stepping beside the new one; its end notification is then ignored.
    if (FThread != nullptr) FThread->Terminate();
    FThreads.push_back(std::make_unique<TAnimateThread>(this));
    FThread = FThreads.back().get();
    return;
  }
  QPointer<TCustomPlumescreen> alive(this);
  bool done = false;
  do {
    const uint32_t t0 = TickCount();
    SetProgress(NextProgress());
    done = AtEndValue();
    if (!done) {
      uint32_t t;
      do {
        QCoreApplication::processEvents();
        if (!alive) return;  // destroyed by a handler while messages were processed
        t = TickCount();
      } while (!(t - t0 > FDelay || !FAnimating || FManual || FStopping));
    }
  } while (!done && FAnimating && !FManual && !FStopping);
  if (done && FAnimating) AnimationDone(nullptr);  // a handler may have stopped it already
}

void TCustomPlumescreen::SetProgress(int Value) {
  Value = std::clamp(Value, 0, 100);
  if (!FAnimating || Value == FProgress) return;
  if (Value < FProgress && !FPainting) InvalidatePicture(FScreen.Bounds());
  FProgress = static_cast<uint8_t>(Value);
  DrawFrame();
  if (OnProgress && !FDestroying) OnProgress(this);
}

void TCustomPlumescreen::DrawFrame() {
  if (!FComposer) return;
  SurfaceSink sink(*this);
  FrameOutcome outcome;
  {
    std::lock_guard lock(FScreenLock);
    FInFrame = true;
    try {
      outcome = FComposer->DrawFrame(FStyle, FProgress, FStep, &sink, &FHooks, FReverse);
    } catch (...) {
      FInFrame = false;
      throw;
    }
    FInFrame = false;
  }
  if (FReleasePending) {  // a handler stopped the transition during this frame
    ReleaseTransition();
    return;
  }
  FProgress = static_cast<uint8_t>(outcome.Progress);
  if (outcome.Drawn) ++FFramesDrawn;
  if (!outcome.Invalidated) return;  // not a style: the frame ends before its end step
  if (!FPainting) RepaintPending();
}

void TCustomPlumescreen::ReleaseTransition() {
  // The frame on the stack still uses the bitmaps; DrawFrame frees them when it returns.
  FReleasePending = FInFrame;
  if (FInFrame) return;
  FComposer.reset();
  FNewPicture.reset();
  FOldScreen.reset();
}

void TCustomPlumescreen::AnimationDone(TAnimateThread* Sender) {
  if (Sender != nullptr) {
    // Join the ending thread once it has returned from this call.
    if (!FDestroying)
      QMetaObject::invokeMethod(this, [this] { ReapThreads(false); }, Qt::QueuedConnection);
    // A thread that was replaced or let go ends without touching the transition.
    if (Sender != FThread) return;
  }
  FThread = nullptr;
  if (!FStopping && FManual) return;  // held open for stepping through Progress
  FAnimating = false;
  ReleaseTransition();
  if (!FStopping && !FDestroying) {
    ++FTransitionsDone;
    FLastTransitionMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              FTransitionStart).count();
    WriteFrameCount();
  }
  if (OnComplete && !FDestroying && !FStopping) OnComplete(this);
}

void TCustomPlumescreen::Stop() {
  if (!FAnimating || FStopping) return;
  FStopping = true;
  try {
    if (FThread != nullptr && FServingThread) {
      // Called from inside a frame the thread is waiting for: waiting for the thread
      // here could never end. Let it go (its end notification is then ignored) and
      // close the transition now.
      FThread->Terminate();
      FThread = nullptr;
      AnimationDone(nullptr);
    } else if (FThread != nullptr) {
      TAnimateThread* thread = FThread;
      thread->Terminate();
      MainThreadCalls::Instance().ServeUntil([thread] { return thread->Done(); });
      ReapThreads(false);
    } else {
      AnimationDone(nullptr);
    }
  } catch (...) {
    FStopping = false;
    throw;
  }
  FStopping = false;
}

void TCustomPlumescreen::SetManual(bool Value) {
  if (Value == FManual) return;
  FManual = Value;
  if (!FAnimating) {
    FProgress = FReverse ? 100 : 0;
  } else if (!Value) {
    Animate();
  } else if (FThread != nullptr) {
    FThread->Wake();  // let it notice at once rather than after its sleep
  }
}

void TCustomPlumescreen::ReapThreads(bool wait) {
  if (wait) {
    MainThreadCalls::Instance().ServeUntil([this] {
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
