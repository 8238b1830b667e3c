#include "shells/qt/widget/WaylandSubsurfacePresenter.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <array>

#include "core/surface/Surface.h"
#include "shells/qt/platform/WaylandHandles.h"
#include "shells/qt/widget/WidgetPixels.h"

namespace plume {

std::unique_ptr<WaylandSubsurfacePresenter> WaylandSubsurfacePresenter::Create(PresenterSite& site,
                                                                               FramePresenter& fallback,
                                                                               void* display) {
  auto image = WaylandWindowImage::Create(display);
  if (image == nullptr) return nullptr;
  return std::make_unique<WaylandSubsurfacePresenter>(site, fallback, std::move(image));
}

bool WaylandSubsurfacePresenter::Present(const FrameDamage& damage) {
  // What the sub-surface shows is committed there; the rest (the background around a
  // smaller picture) goes to the backing store.
  QRegion local = damage.Local;
  if (Show()) {
    const QRegion rest = Commit(local);
    stale_ += local - rest;
    local = rest;
  }
  if (local.isEmpty()) return true;
  return PresentByFallback(FrameDamage{local, damage.Origin, damage.Window, damage.Store});
}

void WaylandSubsurfacePresenter::Painted(const QRegion& device) {
  SharedMemoryPresenter::Painted(device);
  // Over the picture the sub-surface, when there is one, shows what was painted.
  if (Show()) Commit(device);
}

void WaylandSubsurfacePresenter::WindowEvent(const QEvent& event) {
  // A hidden window's surface goes, and the sub-surface with it; showing it again makes both
  // anew.
  if (event.type() == QEvent::Hide) image_->Detach();
}

void WaylandSubsurfacePresenter::Release() {
  // The window may go while this is not chosen: the sub-surface goes first.
  Hide();
  image_->Detach();
}

bool WaylandSubsurfacePresenter::Showable(const QRect& picture) const {
  const QWidget& widget = site_.Widget();
  const QWidget* top = widget.window();
  const QWindow* handle = top->windowHandle();
  const Bitmap& frame = site_.Frames().Screen();
  const TRect area = ToTRect(picture);
  // The sub-surface lies over the whole picture: it shows where the frame is shown
  // unscaled, whole and uncovered, on a window whose scale the frame's pixels keep.
  std::array<SurfacePiece, Surface::kMaxPieces> pieces;
  return !site_.Keyed() && widget.isVisible() && widget.updatesEnabled() && handle != nullptr &&
         handle->isExposed() && top->devicePixelRatioF() == scale_ && Holds(frame) && !picture.isEmpty() &&
         picture.x() % scale_ == 0 && picture.y() % scale_ == 0 && site_.Frames().PiecesOf(area, pieces) == 1 &&
         pieces[0].Source == &frame && pieces[0].Area == area && pieces[0].SourceX == 0 && pieces[0].SourceY == 0 &&
         picture.width() == frame.Width() && picture.height() == frame.Height() &&
         ToDevice(widget.visibleRegion(), scale_).intersected(picture) == QRegion(picture) &&
         !Covered(widget, ToLogical(picture, scale_)) && !NativeWindowBetween(widget);
}

bool WaylandSubsurfacePresenter::Show() {
  QWidget& widget = site_.Widget();
  const Bitmap& frame = site_.Frames().Screen();
  const QRect picture = ToQRect(site_.Frames().PicRect());
  QWidget* top = widget.window();
  QWindow* handle = top->windowHandle();
  void* parent = Showable(picture) ? QtWaylandSurface(*handle) : nullptr;
  const QPoint at = widget.mapTo(top, picture.topLeft() / scale_) +
                    QPoint(handle != nullptr ? handle->frameMargins().left() : 0,
                           handle != nullptr ? handle->frameMargins().top() : 0);
  if (parent == nullptr || !image_->Show(parent, at.x(), at.y(), scale_, frame.Width(), frame.Height(),
                                         static_cast<int32_t>(frame.Stride()))) {
    Hide();
    return false;
  }
  site_.Watch(*handle);
  // A new sub-surface or place takes effect when the window's surface commits next, as a
  // paint of the smallest piece of it makes it do.
  if (image_->TakeParentCommit()) widget.update(QRect(ToLogical(picture, scale_).topLeft(), QSize(1, 1)));
  return true;
}

QRegion WaylandSubsurfacePresenter::Commit(const QRegion& local) {
  const QRect picture = ToQRect(site_.Frames().PicRect());
  for (const QRect& r : local & picture)
    image_->Damage(r.x() - picture.x(), r.y() - picture.y(), r.width(), r.height());
  image_->Commit();
  return local - picture;
}

void WaylandSubsurfacePresenter::Hide() {
  if (!image_->Shown()) return;
  image_->Hide();
  if (!stale_.isEmpty()) site_.Widget().update(ToLogical(stale_, scale_));
  stale_ = QRegion();
}

}  // namespace plume
