#pragma once
// X11's shared memory as the way to the screen: the frame is drawn in memory the X server
// reads (MIT-SHM, SharedWindowImage), and the rectangles it changed go from there to the
// window with one shared-memory put each, so no pixel is copied on our side. Those pixels
// pass by Qt's image of the window: an expose, which Qt answers from that image, repaints
// them into it first. A frame with pieces from elsewhere (the background around a smaller
// picture), a native window between the widget and its window, or a window of another
// depth goes to the backing store instead.
#include <memory>

#include "shells/qt/widget/FramePresenter.h"

namespace plume {

class SharedWindowImage;

class X11SharedPresenter final : public FramePresenter, private PixelMemory {
 public:
  // Null where the X server offers no such memory (see SharedWindowImage::Create).
  static std::unique_ptr<X11SharedPresenter> Create(PresenterSite& site, FramePresenter& fallback);
  X11SharedPresenter(PresenterSite& site, FramePresenter& fallback, std::unique_ptr<SharedWindowImage> image);
  ~X11SharedPresenter() override;

  void Attach(QWindow& window, int scale) override;
  bool Present(const FrameDamage& damage) override;
  void Painted(const QRegion& device) override;
  void WindowEvent(const QEvent& event) override;
  void Release() override;
  PixelMemory* Memory() override { return this; }

 private:
  uint8_t* Reserve(size_t bytes) override;
  // Sends the pieces of `local` (the widget's device pixels) to `window`, where they sit
  // `offset` away. False, with nothing sent, when a piece comes from elsewhere.
  bool Put(const QRegion& local, QWindow& window, const QPoint& offset);
  // Qt's image of the window is to be painted where the puts passed it by.
  void RepaintStale();

  PresenterSite& site_;
  FramePresenter& fallback_;
  std::unique_ptr<SharedWindowImage> image_;
  int scale_ = 1;
  QRegion stale_;  // device pixels sent past Qt's image of the window
};

}  // namespace plume
