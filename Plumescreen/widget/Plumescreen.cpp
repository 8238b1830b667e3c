/*
 * Adapts the picture surface to a Qt widget. It serves as the core surface's host for
 * invalidation, immediate repaint, resizing, event processing and the main-thread queue. When
 * aligned to alClient it follows its parent's size. It paints by drawing the surface's pieces from
 * their source bitmaps, optionally leaving a key colour transparent. Invalidations go both to Qt's
 * update and to a pending region that RepaintNow can paint at once. Mouse and enter/leave events
 * reach the optional handlers after the base class has handled them.
 */
#include "Plumescreen/widget/Plumescreen.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/MainThreadCalls.h"

namespace plume {

namespace {

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
// Right and bottom are exclusive: QRect(10, 20, 5, 5) becomes TRect{10, 20, 15, 25}.
TRect ToTRect(const QRect& r) { return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The piece's source pixels as an image over the bitmap's rows (no copy).
QImage SourceImage(const SurfacePiece& piece) {
  const Bitmap& b = *piece.Source;
  // The image only borrows the bitmap's rows and stride, so it is valid only while the piece's
  // source bitmap lives unchanged.
  return QImage(b.Row(0), b.Width(), b.Height(), static_cast<qsizetype>(b.Stride()), QImage::Format_BGR888);
}

}  // namespace

TCustomPlumescreen::TCustomPlumescreen(QWidget* Owner) : QWidget(Owner), Surface(static_cast<SurfaceHost&>(*this)) {
  // A plain child widget: it paints into its parent's window, with no native window.
  setAttribute(Qt::WA_NoSystemBackground);
  MainThreadCalls::Instance().AttachToEventLoop();
  resize(100, 100);
}

TCustomPlumescreen::~TCustomPlumescreen() {
  // The core's last calls (a pending frame, the end notifications) reach this widget
  // while it is whole.
  Close();
  // Written after Close, so the counts include the transition the close may have ended.
  WriteFrameCount();
}

// For measuring a show (bench/saver/frame-cost.sh): the frames drawn and the transitions
// completed so far, and how long the last one took, rewritten after each transition.
void TCustomPlumescreen::WriteFrameCount() const {
  const char* path = std::getenv("PLUME_FRAME_COUNT_FILE");
  // Nothing is written unless the variable is set; the file is overwritten each time, and one that
  // cannot be opened is skipped silently.
  if (path == nullptr) return;
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "frames %llu transitions %llu last_transition_ms %lld\n",
                 static_cast<unsigned long long>(FramesDrawn()), static_cast<unsigned long long>(TransitionsCompleted()),
                 static_cast<long long>(LastTransitionMs()));
    std::fclose(f);
  }
}

void TCustomPlumescreen::TransitionCompleted() { WriteFrameCount(); }

// ---- the host of the core surface ------------------------------------------------------------

void TCustomPlumescreen::InvalidateControl(const TRect& r) {
  // Logged before the empty test, so empty rectangles appear in the log too; the widget's position
  // turns them into parent coordinates.
  if (FLogInvalidations) FInvalidationLog.push_back(Offset(r, x(), y()));
  if (r.IsEmpty()) return;
  update(ToQRect(r));
  // Also kept pending so RepaintNow can paint at once what update only schedules.
  FPendingRepaint += ToQRect(r);
}

void TCustomPlumescreen::RepaintNow() {
  if (FPendingRepaint.isEmpty()) return;
  const QRegion region = FPendingRepaint;
  // Cleared before repainting, so invalidations made during the repaint collect anew. When hidden,
  // the region is dropped, but the update already queued still stands.
  FPendingRepaint = QRegion();
  if (isVisible()) repaint(region);
}

void TCustomPlumescreen::ResizeControl(int32_t width, int32_t height) { resize(width, height); }

void TCustomPlumescreen::ProcessMessages() { QCoreApplication::processEvents(); }

MainThreadQueue& TCustomPlumescreen::MainThread() { return MainThreadCalls::Instance(); }

// ---- placement ---------------------------------------------------------------------------

void TCustomPlumescreen::SetAlign(TAlign Value) {
  if (Value == Align()) return;
  Surface::SetAlign(Value);
  if (QWidget* parent = parentWidget()) {
    // Removed first so the filter is never installed twice; only alClient watches the parent.
    parent->removeEventFilter(this);
    if (Value == TAlign::alClient) parent->installEventFilter(this);
  }
  FollowParent();
}

void TCustomPlumescreen::FollowParent() {
  if (Align() == TAlign::alClient && parentWidget() != nullptr) setGeometry(parentWidget()->rect());
}

bool TCustomPlumescreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) FollowParent();
  // The base result is returned, so the parent still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

// ---- painting ------------------------------------------------------------------------

void TCustomPlumescreen::Paint(QPainter& painter, const QRegion& region) {
  std::array<SurfacePiece, kMaxPieces> pieces;
  for (const QRect& r : region) {
    // PiecesOf fills at most kMaxPieces entries and returns how many apply to this rectangle.
    const int n = PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i) {
      const SurfacePiece& p = pieces[static_cast<size_t>(i)];
      // A piece with Area at (50, 40), 100 x 80, and SourceX 10, SourceY 0 draws source rectangle
      // (10, 0, 100, 80) at (50, 40).
      painter.drawImage(ToQRect(p.Area).topLeft(), SourceImage(p),
                        QRect(p.SourceX, p.SourceY, p.Area.Width(), p.Area.Height()));
    }
  }
}

void TCustomPlumescreen::PaintKeyed(QPainter& painter, const QRegion& region) {
  // Pixels of the transparent colour are left undrawn: the parent shows through.
  const uint32_t key = 0xFF000000u | (uint32_t{RedOf(FTransparentColor)} << 16) |
                       (uint32_t{GreenOf(FTransparentColor)} << 8) | BlueOf(FTransparentColor);
  std::array<SurfacePiece, kMaxPieces> pieces;
  for (const QRect& r : region) {
    const int n = PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i) {
      const SurfacePiece& p = pieces[static_cast<size_t>(i)];
      // Converting to ARGB32 gives every pixel an alpha of 0xFF, so it can be compared with the
      // opaque key; matching pixels become 0, fully transparent.
      FKeyed = SourceImage(p).copy(p.SourceX, p.SourceY, p.Area.Width(), p.Area.Height()).convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < FKeyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(FKeyed.scanLine(y));
        for (int x = 0; x < FKeyed.width(); ++x)
          if (line[x] == key) line[x] = 0;
      }
      painter.drawImage(ToQRect(p.Area).topLeft(), FKeyed);
    }
  }
}

void TCustomPlumescreen::paintEvent(QPaintEvent* event) {
  // Skipped while a paint is already running or when called off the main thread.
  if (Painting() || !MainThreadCalls::OnMainThread()) return;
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
  // Reached even after a failed paint, since the catch above swallows the error.
  EndPaint();
}

void TCustomPlumescreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ClientResized();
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
  // Fractional positions are rounded to whole pixels.
  const QPoint p = event->position().toPoint();
  if (OnMouseDown) OnMouseDown(this, event->button(), p.x(), p.y());
}

void TCustomPlumescreen::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  const QPoint p = event->position().toPoint();
  if (OnMouseUp) OnMouseUp(this, event->button(), p.x(), p.y());
  // A click fires only when the release lands inside the widget, so dragging out of it cancels the
  // click.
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
