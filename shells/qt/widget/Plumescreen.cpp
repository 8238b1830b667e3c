#include "shells/qt/widget/Plumescreen.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPaintEngine>
#include <QBackingStore>
#include <QWindow>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "core/surface/XrgbRows.h"
#include "shells/qt/platform/MainThreadCalls.h"
#include "shells/qt/platform/WaylandHandles.h"
#include "shells/qt/QtShell.h"
#include "shells/qt/widget/WaylandSubsurfacePresenter.h"
#include "shells/qt/widget/WidgetPixels.h"
#include "shells/qt/widget/X11SharedPresenter.h"

namespace plume {

namespace {

// The piece's source pixels as an image over the bitmap's rows (no copy).
QImage SourceImage(const SurfacePiece& piece) {
  const Bitmap& b = *piece.Source;
  return QImage(b.Row(0), b.Width(), b.Height(), static_cast<qsizetype>(b.Stride()), QImage::Format_RGB32);
}

// The window's own image when `painter` paints straight into it, as Qt's raster backing
// stores (xcb with or without shared memory, offscreen, Wayland's shared memory) let it:
// 32-bit pixels at `scale` device pixels per widget pixel, reached from the widget's
// device pixels by a whole-pixel shift (`offset`). Null otherwise (a pixmap, a print
// device, another scale): the painter then converts.
QImage* DirectTarget(QPainter& painter, int scale, QPoint& offset) {
  QPaintEngine* engine = painter.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster) return nullptr;
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  if (!XrgbImage(*image) || image->devicePixelRatio() != scale) return nullptr;
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() != scale || t.m22() != scale || t.dx() != std::floor(t.dx()) ||
      t.dy() != std::floor(t.dy()))
    return nullptr;
  offset = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  return image;
}

}  // namespace

TCustomPlumescreen::TCustomPlumescreen(QWidget* Owner) : QWidget(Owner), PictureSurface(static_cast<SurfaceHost&>(*this)) {
  // A plain child widget: it paints into its parent's window, with no native window. Its
  // paints cover it whole (the keyed mode aside), so Qt need not erase or paint below.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  MainThreadCalls::Instance().AttachToEventLoop();
  AttachQtShell();
  // The display server's memory, where it offers some, holds the frame from the start.
  if (auto x11 = X11SharedPresenter::Create(*this, FStore))
    FShared = std::move(x11);
  else if (auto wayland = WaylandSubsurfacePresenter::Create(*this, FStore, QtWaylandDisplay()))
    FShared = std::move(wayland);
  if (FShared != nullptr) SetFrameMemory(FShared->Memory());
  resize(100, 100);
}

void TCustomPlumescreen::FollowPixelRatio() {
  const qreal ratio = devicePixelRatioF();
  const int scale = ratio >= 1.0 && ratio == std::floor(ratio) ? static_cast<int>(ratio) : 1;
  if (scale == scale_) return;
  scale_ = scale;
  FPendingFrame = QRegion();
  ChoosePresenter();
  ClientResized();
  update();
}

TCustomPlumescreen::~TCustomPlumescreen() {
  // The core's last calls (a pending frame, the end notifications) reach this widget
  // while it is whole.
  Close();
  // The shared memory goes before the surface does.
  SetFrameMemory(nullptr);
}

// ---- the host of the core surface ------------------------------------------------------------

void TCustomPlumescreen::InvalidateControl(const TRect& r) {
  const QRect logical = ToLogical(ToQRect(r), scale_);
  update(logical);
  FPendingRepaint += logical;
}

void TCustomPlumescreen::InvalidateFrame(const TRect& r) {
  // Inside a paint the frame's pixels are painted by the next one, as usual.
  if (Painting()) {
    InvalidateControl(r);
    return;
  }
  FPendingFrame += ToQRect(r);
}

void TCustomPlumescreen::RepaintNow() {
  if (!FPendingFrame.isEmpty()) {
    // The frame's changed rectangles go straight to the window when nothing else needs
    // painting there; otherwise Qt paints them with the rest.
    const QRegion frame = FPendingFrame;
    FPendingFrame = QRegion();
    if (!isVisible() || !PresentFrame(frame)) {
      const QRegion logical = ToLogical(frame, scale_);
      update(logical);
      if (isVisible()) FPendingRepaint += logical;
    }
  }
  if (FPendingRepaint.isEmpty()) return;
  const QRegion region = FPendingRepaint;
  FPendingRepaint = QRegion();
  if (isVisible()) repaint(region);
}

bool TCustomPlumescreen::PresentFrame(const QRegion& region) {
  if (PictureOptions().TransparentMode || !updatesEnabled() || Painting() || !MainThreadCalls::OnMainThread()) return false;
  QWidget* top = window();
  QWindow* handle = top->windowHandle();
  // A window of ours moved elsewhere or rescaled without telling this widget (an ancestor
  // re-parented): the way to the screen is chosen again.
  if (handle != FPresentWindow || top->devicePixelRatioF() != FPresentRatio) ChoosePresenter();
  QBackingStore* store = top->backingStore();
  if (FPresenter == nullptr || handle == nullptr || store == nullptr || !handle->isExposed()) return false;
  // Only where nothing else shows: no child of ours, no sibling stacked above us.
  if (Covered(*this, ToLogical(region.boundingRect(), scale_))) return false;
  // The widget's visible part, in device pixels, and its corner in the window.
  return FPresenter->Present(
      FrameDamage{region & ToDevice(visibleRegion(), scale_), mapTo(top, QPoint(0, 0)), *handle, *store});
}

void TCustomPlumescreen::ChoosePresenter() {
  QWidget* top = window();
  QWindow* handle = top->windowHandle();
  FPresentWindow = handle;
  FPresentRatio = top->devicePixelRatioF();
  // A window whose ratio is no whole number has Qt scale what is drawn: only its repaint can.
  FramePresenter* chosen = nullptr;
  if (handle != nullptr && FPresentRatio == scale_) chosen = FShared != nullptr ? FShared.get() : &FStore;
  if (chosen != FPresenter && FPresenter != nullptr) FPresenter->Release();
  FPresenter = chosen;
  if (FPresenter != nullptr) FPresenter->Attach(*handle, scale_);
}

void TCustomPlumescreen::Watch(QWindow& window) {
  if (FWatched == &window) return;
  if (FWatched != nullptr) FWatched->removeEventFilter(this);
  window.installEventFilter(this);
  FWatched = &window;
}

void TCustomPlumescreen::ResizeControl(int32_t width, int32_t height) {
  resize((width + scale_ - 1) / scale_, (height + scale_ - 1) / scale_);
}

void TCustomPlumescreen::ProcessMessages() { QCoreApplication::processEvents(); }

MainThreadQueue& TCustomPlumescreen::MainThread() { return MainThreadCalls::Instance(); }

// ---- placement ---------------------------------------------------------------------------

void TCustomPlumescreen::AlignChanged() {
  if (QWidget* parent = parentWidget()) {
    parent->removeEventFilter(this);
    if (Align() == TAlign::alClient) parent->installEventFilter(this);
  }
  FollowParent();
}

void TCustomPlumescreen::FollowParent() {
  if (Align() == TAlign::alClient && parentWidget() != nullptr) setGeometry(parentWidget()->rect());
}

bool TCustomPlumescreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWatched && FPresenter != nullptr) FPresenter->WindowEvent(*event);
  if (watched == parentWidget() && event->type() == QEvent::Resize) FollowParent();
  return QWidget::eventFilter(watched, event);
}

// ---- painting ------------------------------------------------------------------------

void TCustomPlumescreen::Paint(QPainter& painter, const QRegion& region) {
  const QRegion device = ToDevice(region, scale_);
  QPoint offset;
  if (QImage* target = DirectTarget(painter, scale_, offset)) {
    WritePieces(*this, *target, offset, device);
    return;
  }
  // Device pixels land on the painter's as they are: a piece is drawn over its area in
  // widget pixels, which the painter scales back.
  std::array<SurfacePiece, kMaxPieces> pieces;
  for (const QRect& r : device) {
    const int n = PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i) {
      const SurfacePiece& p = pieces[static_cast<size_t>(i)];
      const QRectF at(QPointF(p.Area.Left, p.Area.Top) / scale_, QSizeF(p.Area.Width(), p.Area.Height()) / scale_);
      painter.drawImage(at, SourceImage(p), QRectF(p.SourceX, p.SourceY, p.Area.Width(), p.Area.Height()));
    }
  }
}

void TCustomPlumescreen::PaintKeyed(QPainter& painter, const QRegion& region) {
  // Pixels of the transparent colour are left undrawn: the parent shows through. Each
  // piece is keyed into a scratch image kept between paints, then blended over the parent.
  std::array<SurfacePiece, kMaxPieces> pieces;
  for (const QRect& r : ToDevice(region, scale_)) {
    const int n = PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i) {
      const SurfacePiece& p = pieces[static_cast<size_t>(i)];
      const int w = p.Area.Width(), h = p.Area.Height();
      if (FKeyed.width() < w || FKeyed.height() < h)
        FKeyed = QImage(std::max(w, FKeyed.width()), std::max(h, FKeyed.height()), QImage::Format_ARGB32);
      CopyToArgbKeyed(FKeyed.bits(), static_cast<size_t>(FKeyed.bytesPerLine()), *p.Source, p.SourceX, p.SourceY, w,
                      h, PictureOptions().TransparentColor);
      const QRectF at(QPointF(p.Area.Left, p.Area.Top) / scale_, QSizeF(w, h) / scale_);
      painter.drawImage(at, FKeyed, QRectF(0, 0, w, h));
    }
  }
}

void TCustomPlumescreen::paintEvent(QPaintEvent* event) {
  if (Painting() || !MainThreadCalls::OnMainThread()) return;
  // What Qt paints now needs no repaint at the next frame.
  if (!FPendingRepaint.isEmpty()) FPendingRepaint -= event->region();
  // Opaque unless keyed: the parent then needs no painting under the surface first. A
  // change of mode takes effect from the next paint, which it asks for.
  if (testAttribute(Qt::WA_OpaquePaintEvent) == PictureOptions().TransparentMode) {
    setAttribute(Qt::WA_OpaquePaintEvent, !PictureOptions().TransparentMode);
    update();
  }
  BeginPaint();
  try {
    QPainter painter(this);
    if (PictureOptions().TransparentMode)
      PaintKeyed(painter, event->region());
    else
      Paint(painter, event->region());
  } catch (...) {
    // A failed paint leaves the old image; the next invalidation paints again.
  }
  EndPaint();
  // What Qt painted is in the window's own image now; the presenter may show it its way.
  if (FPresenter != nullptr) FPresenter->Painted(ToDevice(event->region(), scale_));
}

void TCustomPlumescreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int before = scale_;
  FollowPixelRatio();
  if (scale_ == before) ClientResized();
}

void TCustomPlumescreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A window moved to a monitor of another density.
  if (event->type() == QEvent::ScreenChangeInternal) {
    const int before = scale_;
    FollowPixelRatio();
    if (scale_ == before) ChoosePresenter();
  }
  // This widget moved to another window.
  if (event->type() == QEvent::ParentChange) ChoosePresenter();
}

void TCustomPlumescreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window is made by the time its widgets show.
  ChoosePresenter();
}

// ---- input ---------------------------------------------------------------------------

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

}  // namespace plume
