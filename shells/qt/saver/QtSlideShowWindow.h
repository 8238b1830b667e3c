#pragma once
// The slide show's window in the Qt shell: the surface is a TPlumescreen child widget of a
// saver window, which owns it and frees it with itself.
#include <QPointer>

#include "core/saver/SlideShowWindow.h"
#include "shells/qt/widget/Plumescreen.h"

class QWidget;

namespace plume {

class QtSlideShowWindow final : public SlideShowWindow {
 public:
  explicit QtSlideShowWindow(QWidget& owner) : owner_(owner) {}

  PictureSurface& CreateSurface() override;
  void ShowSurface() override;
  void RepaintSurface() override;
  void UpdateSurface() override;

  // The surface widget; null before CreateSurface and after the owner freed it.
  TPlumescreen* Surface() const { return surface_; }

 private:
  QWidget& owner_;
  QPointer<TPlumescreen> surface_;
};

}  // namespace plume
