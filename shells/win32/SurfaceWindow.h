#pragma once
// The picture surface as a Win32 child window: the core surface (its picture loading,
// background and transition run) shown in a window of its own inside a saver window.
// The window forwards its size and paints; a paint puts on screen exactly the rectangles
// Windows marked invalid, each piece straight from the engine's rows.
#include "shells/win32/Win32.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/surface/PictureSurface.h"

namespace plume {

// The child window itself; a base of SurfaceWindow so that it exists before the surface
// asks its host anything.
class SurfaceChild {
 public:
  // A hidden child of `parent` covering its client area, its messages going to `proc`.
  SurfaceChild(HWND parent, WNDPROC proc);
  ~SurfaceChild();
  SurfaceChild(const SurfaceChild&) = delete;
  SurfaceChild& operator=(const SurfaceChild&) = delete;
  HWND Handle() const { return hwnd_; }

 protected:
  HWND hwnd_ = nullptr;
};

class SurfaceWindow final : private SurfaceChild, private SurfaceHost, public PictureSurface {
 public:
  // A hidden child of `parent`, covering its client area.
  explicit SurfaceWindow(HWND parent);
  ~SurfaceWindow();

  using SurfaceChild::Handle;
  void Show();
  // With alClient, takes the parent's client size again (the parent calls it when its
  // size changed).
  void FollowParent();
  // Paints what is marked invalid now.
  void RepaintInvalid() { UpdateWindow(hwnd_); }
  // Marks the whole window for painting.
  void InvalidateAll() { InvalidateRect(hwnd_, nullptr, FALSE); }

 private:
  // SurfaceHost
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  void InvalidateControl(const TRect& r) override;
  void RepaintNow() override;
  void ResizeControl(int32_t width, int32_t height) override;
  void AlignChanged() override { FollowParent(); }
  void ProcessMessages() override;
  MainThreadQueue& MainThread() override;
  int32_t PixelsPerInch() const override;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  // Puts the pixels of `area` (client coordinates) on `dc`, piece by piece.
  void PresentArea(HDC dc, const TRect& area);
  void PresentPiece(HDC dc, const SurfacePiece& piece);
  void PresentPieceKeyed(HDC dc, const SurfacePiece& piece);
  // Kept between paints, so that a frame allocates nothing.
  HRGN updateRegion_ = nullptr;
  std::vector<uint8_t> regionData_;
  std::vector<uint32_t> keyed_;  // the transparent-colour mode's rows
  BITMAPINFO rowsInfo_{};
};

}  // namespace plume
