#pragma once
// What the full-screen and the preview window have in common: a black window class of
// their own, the object kept in the window's user data from WM_NCCREATE on, the slide show
// whose surface follows the window's size, and a teardown that ends the show, then the
// surface, then the window. The kinds add their own messages through Handle.
#include "shells/win32/Win32.h"

#include <memory>
#include <optional>

#include "core/saver/RunPlumescreen.h"
#include "shells/win32/Win32SlideShowWindow.h"

namespace plume {

class SaverWindow {
 public:
  SaverWindow(const SaverWindow&) = delete;
  SaverWindow& operator=(const SaverWindow&) = delete;

  bool Created() const { return hwnd_ != nullptr; }

  struct Placement {
    DWORD ExStyle, Style;
    int Left, Top, Width, Height;
    HWND Parent;
    bool WithSlideShow = true;  // false: a window that only shows its class's background
  };

 protected:
  SaverWindow() = default;
  // Messages stop reaching Handle before anything is torn down.
  virtual ~SaverWindow();

  // Creates the window, hidden, with its class (registered on first use) and the slide show
  // in it. Call it from the constructor of the kind, so that its messages reach its Handle.
  void Create(const wchar_t* className, const wchar_t* title, const Placement& at);

  // A message of the window, after the shared handling; a result ends it, nullopt passes
  // it on to the system's default.
  virtual std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // The window's one timer: OnTimer every `intervalMs` from StartTimer until StopTimer.
  void StartTimer(UINT intervalMs);
  void StopTimer();
  virtual void OnTimer() {}

  HWND hwnd_ = nullptr;
  // The driver goes before the window that holds its surface and the pictures it takes.
  std::unique_ptr<Win32SlideShowWindow> slideShow_;
  std::unique_ptr<PictureSource> pictures_;
  std::unique_ptr<TRunPlumescreen> FRunner;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace plume
