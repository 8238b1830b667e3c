#pragma once
// What the slide-show driver needs of the window it runs in. Each shell's saver windows
// provide it over their own surface window (the Qt widget, the Win32 child window); the
// driver itself knows no window system.
namespace plume {

class PictureSurface;

class SlideShowWindow {
 public:
  virtual ~SlideShowWindow() = default;
  // Makes the picture surface as a hidden child control covering the window (and
  // following its size). The window owns it; it lives at least as long as the driver.
  virtual PictureSurface& CreateSurface() = 0;
  // Shows the surface made by CreateSurface.
  virtual void ShowSurface() = 0;
  // Paints the whole surface now, before returning.
  virtual void RepaintSurface() = 0;
  // Marks the whole surface for painting when the window next paints.
  virtual void UpdateSurface() = 0;
};

}  // namespace plume
