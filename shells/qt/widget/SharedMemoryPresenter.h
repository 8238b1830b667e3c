#pragma once
// What the presenters over the display server's memory share: the frame lives in `Image`'s
// block (the memory the server reads), what they cannot show goes to a fallback presenter,
// and they keep what they showed past Qt's image of the window, which Qt's paints and the
// fallback's writes bring up to date.
#include <memory>

#include "core/engine/Bitmap.h"
#include "shells/qt/widget/FramePresenter.h"

namespace plume {

template <typename Image>
class SharedMemoryPresenter : public FramePresenter, private PixelMemory {
 public:
  SharedMemoryPresenter(PresenterSite& site, FramePresenter& fallback, std::unique_ptr<Image> image)
      : site_(site), image_(std::move(image)), fallback_(fallback) {}

  void Attach(QWindow& window, int scale) override {
    scale_ = scale;
    fallback_.Attach(window, scale);
  }
  void Painted(const QRegion& device) override {
    if (!stale_.isEmpty()) stale_ -= device;
  }
  PixelMemory* Memory() override { return this; }

 protected:
  // Whether `b`'s pixels live in the block.
  bool Holds(const Bitmap& b) const { return b.Memory() == this; }
  // The fallback's way for `damage`, which then is in Qt's image of the window again.
  bool PresentByFallback(const FrameDamage& damage) {
    if (!fallback_.Present(damage)) return false;
    stale_ -= damage.Local;
    return true;
  }

  PresenterSite& site_;
  std::unique_ptr<Image> image_;
  int scale_ = 1;
  QRegion stale_;  // device pixels shown past Qt's image of the window

 private:
  uint8_t* Reserve(size_t bytes) override { return image_->Reserve(bytes); }

  FramePresenter& fallback_;
};

}  // namespace plume
