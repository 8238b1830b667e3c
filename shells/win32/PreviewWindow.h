#pragma once
// The window of a preview run: a child of the window whose handle the command line gave,
// covering its client area and following its size, running the slide show with the preview
// flag set. It ends the run when that window goes away. Without a parent it is an ordinary
// top-level window.
#include "shells/win32/Win32.h"

#include "shells/win32/SaverWindow.h"

namespace plume {

// The placement of a preview without a parent.
inline constexpr int kPreviewLeft = 235, kPreviewTop = 129, kPreviewWidth = 517, kPreviewHeight = 392;

class PreviewWindow final : public SaverWindow {
 public:
  // `parent` 0: a top-level window. Creates the window, hidden.
  explicit PreviewWindow(HWND parent);

  // Shows the window and starts the slide show.
  void Show();

 private:
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void FormShow();
  // Follows the parent's size; ends the run once the parent is gone.
  void WatchParent();
  void OnTimer() override { WatchParent(); }

  HWND parent_ = nullptr;
};

}  // namespace plume
