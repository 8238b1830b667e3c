#pragma once
// The slide show's window in the Windows shell: the surface is a SurfaceWindow, a child
// window of a saver window, owned here and destroyed with it.
#include "shells/win32/Win32.h"

#include <memory>

#include "core/saver/SlideShowWindow.h"
#include "shells/win32/SurfaceWindow.h"

namespace plume {

class Win32SlideShowWindow final : public SlideShowWindow {
 public:
  explicit Win32SlideShowWindow(HWND owner) : owner_(owner) {}

  PictureSurface& CreateSurface() override;
  void ShowSurface() override;
  void RepaintSurface() override;
  void UpdateSurface() override;

  // The owner's client size changed: the surface follows it.
  void FollowOwner();
  // Null before CreateSurface.
  SurfaceWindow* Surface() const { return surface_.get(); }

 private:
  HWND owner_;
  std::unique_ptr<SurfaceWindow> surface_;
};

}  // namespace plume
