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

#include "core/engine/PixelStorage.h"
#include "platform/WindowImages.h"
#include "shells/qt/platform/MainThreadCalls.h"
#include "shells/qt/platform/WaylandHandles.h"
#include "shells/qt/QtShell.h"

namespace plume {

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
TRect ToTRect(const QRect& r) { return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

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
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) return nullptr;
  if (image->devicePixelRatio() != scale) return nullptr;
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() != scale || t.m22() != scale || t.dx() != std::floor(t.dx()) ||
      t.dy() != std::floor(t.dy()))
    return nullptr;
  offset = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  return image;
}

}  // namespace

// The frame's pixels in the memory the display server reads them from: the X server's,
// or a Wayland buffer the compositor shows over the window.
class SharedFrame final : public PixelMemory {
 public:
  explicit SharedFrame(std::unique_ptr<SharedWindowImage> image) : x11_(std::move(image)) {}
  explicit SharedFrame(std::unique_ptr<WaylandWindowImage> image) : wayland_(std::move(image)) {}
  uint8_t* Reserve(size_t bytes) override { return x11_ ? x11_->Reserve(bytes) : wayland_->Reserve(bytes); }
  SharedWindowImage* X11() { return x11_.get(); }
  WaylandWindowImage* Wayland() { return wayland_.get(); }

 private:
  std::unique_ptr<SharedWindowImage> x11_;
  std::unique_ptr<WaylandWindowImage> wayland_;
};

TCustomPlumescreen::TCustomPlumescreen(QWidget* Owner) : QWidget(Owner), PictureSurface(static_cast<SurfaceHost&>(*this)) {
  // A plain child widget: it paints into its parent's window, with no native window. Its
  // paints cover it whole (the keyed mode aside), so Qt need not erase or paint below.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  MainThreadCalls::Instance().AttachToEventLoop();
  AttachQtShell();
  if (auto image = SharedWindowImage::Create())
    FShared = std::make_unique<SharedFrame>(std::move(image));
  else if (auto buffer = WaylandWindowImage::Create(QtWaylandDisplay()))
    FShared = std::make_unique<SharedFrame>(std::move(buffer));
  if (FShared != nullptr) SetFrameMemory(FShared.get());
  resize(100, 100);
}

QRegion TCustomPlumescreen::ToDevice(const QRegion& logical) const {
  if (scale_ == 1) return logical;
  QRegion device;
  for (const QRect& r : logical) device += QRect(r.x() * scale_, r.y() * scale_, r.width() * scale_, r.height() * scale_);
  return device;
}

QRect TCustomPlumescreen::ToLogical(const QRect& device) const {
  if (scale_ == 1) return device;
  const int left = device.x() / scale_, top = device.y() / scale_;
  const int right = (device.x() + device.width() + scale_ - 1) / scale_;
  const int bottom = (device.y() + device.height() + scale_ - 1) / scale_;
  return QRect(left, top, right - left, bottom - top);
}

QRegion TCustomPlumescreen::ToLogical(const QRegion& device) const {
  if (scale_ == 1) return device;
  QRegion logical;
  for (const QRect& r : device) logical += ToLogical(r);
  return logical;
}

void TCustomPlumescreen::FollowPixelRatio() {
  const qreal ratio = devicePixelRatioF();
  const int scale = ratio >= 1.0 && ratio == std::floor(ratio) ? static_cast<int>(ratio) : 1;
  if (scale == scale_) return;
  scale_ = scale;
  FPendingFrame = QRegion();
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
  const QRect logical = ToLogical(ToQRect(r));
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
      const QRegion logical = ToLogical(frame);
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
  if (FTransparentMode || !updatesEnabled() || Painting() || !MainThreadCalls::OnMainThread()) return false;
  QWidget* top = window();
  QWindow* handle = top->windowHandle();
  QBackingStore* store = top->backingStore();
  if (handle == nullptr || store == nullptr || !handle->isExposed() || top->devicePixelRatioF() != scale_) return false;
  // Only where nothing else shows: no child of ours, no sibling stacked above us.
  if (Covered(ToLogical(region.boundingRect()))) return false;
  // The widget's visible part, in the window's coordinates: `local` and `offset` in device
  // pixels, `shown` (below) in the window's own.
  const QPoint origin = mapTo(top, QPoint(0, 0));
  const QPoint offset = origin * scale_;
  QRegion local = region & ToDevice(visibleRegion());
  if (FShared != nullptr && FShared->X11() != nullptr && PutShared(local, *handle, offset)) return true;
  if (FShared != nullptr && FShared->Wayland() != nullptr) {
    // What the sub-surface shows is committed there; the rest (the background around a
    // smaller picture) goes the usual way.
    if (ShowOnSubsurface()) {
      const QRegion rest = CommitToSubsurface(local);
      // Qt's own image of the window keeps the frame from before there, shown again should
      // the sub-surface go.
      FStaleInStore += local - rest;
      local = rest;
    }
    if (local.isEmpty()) return true;
  }
  QPaintDevice* device = store->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) return false;
  if (image->devicePixelRatio() != scale_) return false;
  if (local.isEmpty()) return true;
  const QRegion shown = ToLogical(local).translated(origin);
  // Where the display allows it, the rows go into the window's image without a paint
  // bracket, whose round trip to the display server would cost more than a small frame.
  // The image must then be the window's current one, as a paint would find it.
  static const bool outsidePaint = WindowImageWritableOutsidePaint();
  if (outsidePaint) {
    if (image->size() != store->size()) return false;
  } else {
    store->beginPaint(shown);
    // beginPaint may give the window a new image (a resize, another buffer).
    device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image ||
        static_cast<QImage*>(device)->format() != f) {
      store->endPaint();
      return false;
    }
  }
  BeginPaint();
  bool written = true;
  try {
    WritePieces(*static_cast<QImage*>(device), offset, local);
    FStaleInStore -= local;
  } catch (...) {
    written = false;
  }
  EndPaint();
  if (!outsidePaint) store->endPaint();
  if (!written) return false;
  store->flush(shown, handle);
  return true;
}

bool TCustomPlumescreen::Covered(const QRect& area) const {
  for (const QObject* o : children())
    if (const auto* w = qobject_cast<const QWidget*>(o); w != nullptr && w->isVisible() && w->geometry().intersects(area))
      return true;
  if (const QWidget* parent = parentWidget()) {
    const QRect parentArea = area.translated(pos());
    bool above = false;
    for (const QObject* o : parent->children()) {
      if (o == this) {
        above = true;
        continue;
      }
      if (const auto* w = qobject_cast<const QWidget*>(o);
          above && w != nullptr && w->isVisible() && w->geometry().intersects(parentArea))
        return true;
    }
  }
  return false;
}

bool TCustomPlumescreen::NativeWindowBetween() const {
  for (const QWidget* w = this; w != nullptr && !w->isWindow(); w = w->parentWidget())
    if (w->internalWinId() != 0) return true;
  return false;
}

bool TCustomPlumescreen::ShowOnSubsurface() {
  WaylandWindowImage& image = *FShared->Wayland();
  const Bitmap& frame = Screen();
  const QRect picture = ToQRect(PicRect());
  QWidget* top = window();
  QWindow* handle = top->windowHandle();
  // The sub-surface lies over the whole picture: it shows where the frame is shown
  // unscaled, whole and uncovered, on a window whose scale the frame's pixels keep.
  std::array<SurfacePiece, kMaxPieces> pieces;
  const bool showable =
      !FTransparentMode && isVisible() && updatesEnabled() && handle != nullptr && handle->isExposed() &&
      top->devicePixelRatioF() == scale_ && frame.Memory() == FShared.get() && !picture.isEmpty() &&
      picture.x() % scale_ == 0 && picture.y() % scale_ == 0 && PiecesOf(PicRect(), pieces) == 1 &&
      pieces[0].Source == &frame && pieces[0].Area == PicRect() && pieces[0].SourceX == 0 && pieces[0].SourceY == 0 &&
      picture.width() == frame.Width() && picture.height() == frame.Height() &&
      ToDevice(visibleRegion()).intersected(picture) == QRegion(picture) && !Covered(ToLogical(picture)) &&
      !NativeWindowBetween();
  void* parent = showable ? QtWaylandSurface(*handle) : nullptr;
  const QPoint at = mapTo(top, picture.topLeft() / scale_) +
                    QPoint(handle != nullptr ? handle->frameMargins().left() : 0,
                           handle != nullptr ? handle->frameMargins().top() : 0);
  if (parent == nullptr || !image.Show(parent, at.x(), at.y(), scale_, frame.Width(), frame.Height(),
                                       static_cast<int32_t>(frame.Stride()))) {
    HideSubsurface();
    return false;
  }
  WatchWindow(*handle);
  // A new sub-surface or place takes effect when the window's surface commits next, as a
  // paint of the smallest piece of it makes it do.
  if (image.TakeParentCommit()) update(QRect(ToLogical(picture).topLeft(), QSize(1, 1)));
  return true;
}

QRegion TCustomPlumescreen::CommitToSubsurface(const QRegion& local) {
  WaylandWindowImage& image = *FShared->Wayland();
  const QRect picture = ToQRect(PicRect());
  for (const QRect& r : local & picture)
    image.Damage(r.x() - picture.x(), r.y() - picture.y(), r.width(), r.height());
  image.Commit();
  return local - picture;
}

void TCustomPlumescreen::HideSubsurface() {
  WaylandWindowImage* image = FShared != nullptr ? FShared->Wayland() : nullptr;
  if (image == nullptr || !image->Shown()) return;
  image->Hide();
  if (!FStaleInStore.isEmpty()) update(ToLogical(FStaleInStore));
  FStaleInStore = QRegion();
}

void TCustomPlumescreen::WatchWindow(QWindow& window) {
  if (FExposeWatch == &window) return;
  if (FExposeWatch != nullptr) FExposeWatch->removeEventFilter(this);
  window.installEventFilter(this);
  FExposeWatch = &window;
}

bool TCustomPlumescreen::PutShared(const QRegion& local, QWindow& window, const QPoint& offset) {
  // A native window between us and the top one would cover what is sent to the latter.
  if (NativeWindowBetween()) return false;
  std::array<SurfacePiece, kMaxPieces> pieces;
  for (const QRect& r : local) {
    const int n = PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i)
      if (pieces[static_cast<size_t>(i)].Source->Memory() != FShared.get()) return false;
  }
  const auto id = static_cast<uint32_t>(window.winId());
  SharedWindowImage& image = *FShared->X11();
  for (const QRect& r : local) {
    const int n = PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i) {
      const SurfacePiece& p = pieces[static_cast<size_t>(i)];
      if (!image.Put(id, p.Source->Width(), p.Source->Height(), p.SourceX, p.SourceY, p.Area.Width(), p.Area.Height(),
                     p.Area.Left + offset.x(), p.Area.Top + offset.y()))
        return false;  // the window's depth: known at the first piece, before anything was sent
    }
  }
  image.Flush();
  FStaleInStore += local;
  WatchWindow(window);
  return true;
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
  // Before Qt answers the expose from the window's image, the frames sent past it are
  // painted into it.
  if (watched == FExposeWatch && event->type() == QEvent::Expose && !FStaleInStore.isEmpty() && FShared != nullptr &&
      FShared->X11() != nullptr) {
    update(ToLogical(FStaleInStore));
    FStaleInStore = QRegion();
  }
  // A hidden window's surface goes, and the sub-surface with it; showing it again makes both
  // anew.
  if (watched == FExposeWatch && event->type() == QEvent::Hide && FShared != nullptr && FShared->Wayland() != nullptr)
    FShared->Wayland()->Detach();
  if (watched == parentWidget() && event->type() == QEvent::Resize) FollowParent();
  return QWidget::eventFilter(watched, event);
}

// ---- painting ------------------------------------------------------------------------

void TCustomPlumescreen::WritePieces(QImage& target, const QPoint& offset, const QRegion& region) {
  // Each piece's rows are copied once, straight into the window's image. The image is
  // written in place, never detached from its storage (which may be memory shared with
  // the X server).
  std::array<SurfacePiece, kMaxPieces> pieces;
  uchar* bits = const_cast<uchar*>(target.constBits());
  const size_t stride = static_cast<size_t>(target.bytesPerLine());
  const TRect bounds{0, 0, target.width(), target.height()};
  for (const QRect& r : region) {
    const int n = PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i) {
      const SurfacePiece& p = pieces[static_cast<size_t>(i)];
      const TRect d = Intersect(Offset(p.Area, offset.x(), offset.y()), bounds);
      if (d.IsEmpty()) continue;
      const int32_t sx = p.SourceX + d.Left - offset.x() - p.Area.Left;
      const int32_t sy = p.SourceY + d.Top - offset.y() - p.Area.Top;
      CopyToXrgb(bits + static_cast<size_t>(d.Top) * stride + 4 * static_cast<size_t>(d.Left), stride, *p.Source, sx,
                 sy, d.Width(), d.Height());
    }
  }
}

void TCustomPlumescreen::Paint(QPainter& painter, const QRegion& region) {
  const QRegion device = ToDevice(region);
  QPoint offset;
  if (QImage* target = DirectTarget(painter, scale_, offset)) {
    WritePieces(*target, offset, device);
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
  for (const QRect& r : ToDevice(region)) {
    const int n = PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i) {
      const SurfacePiece& p = pieces[static_cast<size_t>(i)];
      const int w = p.Area.Width(), h = p.Area.Height();
      if (FKeyed.width() < w || FKeyed.height() < h)
        FKeyed = QImage(std::max(w, FKeyed.width()), std::max(h, FKeyed.height()), QImage::Format_ARGB32);
      CopyToArgbKeyed(FKeyed.bits(), static_cast<size_t>(FKeyed.bytesPerLine()), *p.Source, p.SourceX, p.SourceY, w,
                      h, FTransparentColor);
      const QRectF at(QPointF(p.Area.Left, p.Area.Top) / scale_, QSizeF(w, h) / scale_);
      painter.drawImage(at, FKeyed, QRectF(0, 0, w, h));
    }
  }
}

void TCustomPlumescreen::paintEvent(QPaintEvent* event) {
  if (Painting() || !MainThreadCalls::OnMainThread()) return;
  // What Qt paints now needs no repaint at the next frame.
  if (!FPendingRepaint.isEmpty()) FPendingRepaint -= event->region();
  if (!FStaleInStore.isEmpty()) FStaleInStore -= ToDevice(event->region());
  // Opaque unless keyed: the parent then needs no painting under the surface first. A
  // change of mode takes effect from the next paint, which it asks for.
  if (testAttribute(Qt::WA_OpaquePaintEvent) == FTransparentMode) {
    setAttribute(Qt::WA_OpaquePaintEvent, !FTransparentMode);
    update();
  }
  BeginPaint();
  try {
    QPainter painter(this);
    if (FTransparentMode)
      PaintKeyed(painter, event->region());
    else
      Paint(painter, event->region());
  } catch (...) {
    // A failed paint leaves the old image; the next invalidation paints again.
  }
  EndPaint();
  // Over the picture the sub-surface, when there is one, shows what was painted.
  if (FShared != nullptr && FShared->Wayland() != nullptr && ShowOnSubsurface())
    CommitToSubsurface(ToDevice(event->region()));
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
  if (event->type() == QEvent::ScreenChangeInternal) FollowPixelRatio();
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
