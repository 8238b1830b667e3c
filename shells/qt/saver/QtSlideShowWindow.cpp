#include "shells/qt/saver/QtSlideShowWindow.h"

#include <QWidget>

namespace plume {

PictureSurface& QtSlideShowWindow::CreateSurface() {
  auto* surface = new TPlumescreen(&owner_);
  // Moves over the picture reach the saver's exit rules even with no button down.
  surface->setMouseTracking(true);
  surface_ = surface;
  return *surface;
}

void QtSlideShowWindow::ShowSurface() {
  if (surface_) surface_->show();
}

void QtSlideShowWindow::RepaintSurface() {
  if (surface_) surface_->repaint();
}

void QtSlideShowWindow::UpdateSurface() {
  if (surface_) surface_->update();
}

}  // namespace plume
