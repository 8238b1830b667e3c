/*
 * Keeps the slide show's single surface window as a child of the owner; ShowSurface,
 * RepaintSurface, UpdateSurface and FollowOwner do nothing until CreateSurface has run.
 */
#include "shells/win32/Win32SlideShowWindow.h"

namespace plume {

PictureSurface& Win32SlideShowWindow::CreateSurface() {
  // A second call replaces and destroys the earlier surface, leaving references to it stale.
  surface_ = std::make_unique<SurfaceWindow>(owner_);
  return *surface_;
}

void Win32SlideShowWindow::ShowSurface() {
  if (surface_) surface_->Show();
}

void Win32SlideShowWindow::RepaintSurface() {
  if (!surface_) return;
  surface_->InvalidateAll();
  surface_->RepaintInvalid();
}

void Win32SlideShowWindow::UpdateSurface() {
  if (surface_) surface_->InvalidateAll();
}

void Win32SlideShowWindow::FollowOwner() {
  if (surface_) surface_->FollowParent();
}

}  // namespace plume
