#include "shells/qt/widget/X11SharedPresenter.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <array>

#include "core/surface/Surface.h"
#include "shells/qt/widget/WidgetPixels.h"

namespace plume {

std::unique_ptr<X11SharedPresenter> X11SharedPresenter::Create(PresenterSite& site, FramePresenter& fallback) {
  auto image = SharedWindowImage::Create();
  if (image == nullptr) return nullptr;
  return std::make_unique<X11SharedPresenter>(site, fallback, std::move(image));
}

bool X11SharedPresenter::Present(const FrameDamage& damage) {
  if (Put(damage.Local, damage.Window, damage.Origin * scale_)) return true;
  return PresentByFallback(damage);
}

bool X11SharedPresenter::Put(const QRegion& local, QWindow& window, const QPoint& offset) {
  // A native window between us and the top one would cover what is sent to the latter.
  if (NativeWindowBetween(site_.Widget())) return false;
  Surface& surface = site_.Frames();
  std::array<SurfacePiece, Surface::kMaxPieces> pieces;
  for (const QRect& r : local) {
    const int n = surface.PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i)
      if (!Holds(*pieces[static_cast<size_t>(i)].Source)) return false;
  }
  const auto id = static_cast<uint32_t>(window.winId());
  for (const QRect& r : local) {
    const int n = surface.PiecesOf(ToTRect(r), pieces);
    for (int i = 0; i < n; ++i) {
      const SurfacePiece& p = pieces[static_cast<size_t>(i)];
      if (!image_->Put(id, p.Source->Width(), p.Source->Height(), p.SourceX, p.SourceY, p.Area.Width(),
                       p.Area.Height(), p.Area.Left + offset.x(), p.Area.Top + offset.y()))
        return false;  // the window's depth: known at the first piece, before anything was sent
    }
  }
  image_->Flush();
  stale_ += local;
  site_.Watch(window);
  return true;
}

void X11SharedPresenter::WindowEvent(const QEvent& event) {
  // Before Qt answers the expose from the window's image, the frames sent past it are
  // painted into it.
  if (event.type() == QEvent::Expose) RepaintStale();
}

void X11SharedPresenter::Release() { RepaintStale(); }

void X11SharedPresenter::RepaintStale() {
  if (stale_.isEmpty()) return;
  site_.Widget().update(ToLogical(stale_, scale_));
  stale_ = QRegion();
}

}  // namespace plume
