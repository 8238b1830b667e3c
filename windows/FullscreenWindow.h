#pragma once
// The window of a full-screen run: borderless, above all other windows, black, the size of
// the screen, without a taskbar button; owns the slide show and ends the run on the input
// its settings name (the core's exit rules), after the system's password check.
#include "windows/Win32.h"

#include <cstdint>
#include <memory>

#include "FullscreenFormP/ExitRules.h"
#include "FullscreenFormP/RunPlumescreen.h"
#include "windows/Win32SlideShowWindow.h"

namespace plume {

// How many more mouse moves are tolerated before a move ends the saver; reset to
// kMouseMoveAllowance at creation, on every MouseTimer tick and after every close attempt.
extern int32_t MouseMoveCount;

// Tells the system that a screen saver starts or stops running, and hides or shows the
// cursor once when `changeCursor` is set.
void SetSaverRunning(bool starting, bool changeCursor);

class FullscreenWindow {
 public:
  // Creates the window, hidden; reads SaverSetting.
  FullscreenWindow();
  ~FullscreenWindow();
  FullscreenWindow(const FullscreenWindow&) = delete;
  FullscreenWindow& operator=(const FullscreenWindow&) = delete;

  bool Created() const { return hwnd_ != nullptr; }
  // Shows the window and starts the show, the music and the saver-running state.
  void Show();
  // Every message of the process, before it is dispatched: the exit test. True when the
  // message is to be kept from its window.
  bool ApplicationEvents1Message(const MSG& msg);

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void FormCreate();
  void FormShow();
  void FormClose();
  void MouseTimerTimer();
  void TryCloseSaver();
  void StartMusic();

  HWND hwnd_ = nullptr;
  bool visible_ = false;
  bool closed_ = false;
  ExitSettings exitSettings_;
  // The driver goes before the window that holds its surface.
  std::unique_ptr<Win32SlideShowWindow> slideShow_;
  std::unique_ptr<TRunPlumescreen> FRunner;
};

}  // namespace plume
