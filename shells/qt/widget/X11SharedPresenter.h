#pragma once
// X11's shared memory as the way to the screen: the frame is drawn in memory the X server
// reads (MIT-SHM, SharedWindowImage), and the rectangles it changed go from there to the
// window with one shared-memory put each, so no pixel is copied on our side. Those pixels
// pass by Qt's image of the window: an expose, which Qt answers from that image, repaints
// them into it first. A frame with pieces from elsewhere (the background around a smaller
// picture), a native window between the widget and its window, or a window of another
// depth goes to the backing store instead.
#include <memory>

#include "platform/WindowImages.h"
#include "shells/qt/widget/SharedMemoryPresenter.h"

namespace plume {

class X11SharedPresenter final : public SharedMemoryPresenter<SharedWindowImage> {
 public:
  // Null where the X server offers no such memory (see SharedWindowImage::Create).
  static std::unique_ptr<X11SharedPresenter> Create(PresenterSite& site, FramePresenter& fallback);
  using SharedMemoryPresenter::SharedMemoryPresenter;

  bool Present(const FrameDamage& damage) override;
  void WindowEvent(const QEvent& event) override;
  void Release() override;

 private:
  // Sends the pieces of `local` (the widget's device pixels) to `window`, where they sit
  // `offset` away. False, with nothing sent, when a piece comes from elsewhere.
  bool Put(const QRegion& local, QWindow& window, const QPoint& offset);
  // Qt's image of the window is to be painted where the puts passed it by.
  void RepaintStale();
};

}  // namespace plume
