#pragma once
// The window of a preview run: a child of the window whose handle the command line gave,
// covering its client area and following its size, running the slide show with the preview
// flag set. It ends the run when that window goes away. Without a parent it is an ordinary
// top-level window.
#include "windows/Win32.h"

#include <memory>

#include "FullscreenFormP/RunPlumescreen.h"
#include "windows/Win32SlideShowWindow.h"

namespace plume {

// The placement of a preview without a parent.
inline constexpr int kPreviewLeft = 235, kPreviewTop = 129, kPreviewWidth = 517, kPreviewHeight = 392;

class PreviewWindow {
 public:
  // `parent` 0: a top-level window. Creates the window, hidden.
  explicit PreviewWindow(HWND parent);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  bool Created() const { return hwnd_ != nullptr; }
  // Shows the window and starts the slide show.
  void Show();

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void FormShow();
  // Follows the parent's size; ends the run once the parent is gone.
  void WatchParent();

  HWND parent_ = nullptr;
  HWND hwnd_ = nullptr;
  // The driver goes before the window that holds its surface.
  std::unique_ptr<Win32SlideShowWindow> slideShow_;
  std::unique_ptr<TRunPlumescreen> FRunner;
};

}  // namespace plume
