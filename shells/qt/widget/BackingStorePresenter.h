#pragma once
// Qt's backing store as the way to the screen: a frame's changed rectangles are converted
// once, straight into the window's own image, and exactly those are flushed, without Qt's
// repaint. Where the display shows 32-bit images as they are, the rows are written without
// Qt's paint bracket, whose wait for the server to finish reading the last update would
// cost a round trip per frame. It cannot present into a store that is not a raster image
// of 32-bit pixels at the widget's scale. The other ways hand it what they cannot show.
#include "shells/qt/widget/FramePresenter.h"

namespace plume {

class BackingStorePresenter final : public FramePresenter {
 public:
  explicit BackingStorePresenter(PresenterSite& site) : site_(site) {}
  void Attach(QWindow& window, int scale) override;
  bool Present(const FrameDamage& damage) override;

 private:
  PresenterSite& site_;
  int scale_ = 1;
};

}  // namespace plume
