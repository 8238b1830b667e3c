#pragma once
// The window of a full-screen run: borderless, above all other windows, black, the size of
// the screen, without a taskbar button; owns the slide show and ends the run on the input
// its settings name (the core's exit rules), after the system's password check.
#include "windows/Win32.h"

#include <cstdint>

#include "FullscreenFormP/ExitRules.h"
#include "windows/SaverWindow.h"

namespace plume {

// How many more mouse moves are tolerated before a move ends the saver; reset to
// kMouseMoveAllowance at creation, on every MouseTimer tick and after every close attempt.
extern int32_t MouseMoveCount;

// Tells the system that a screen saver starts or stops running, and hides or shows the
// cursor once when `changeCursor` is set.
void SetSaverRunning(bool starting, bool changeCursor);

class FullscreenWindow final : public SaverWindow {
 public:
  // Creates the window, hidden; reads SaverSetting.
  FullscreenWindow();
  ~FullscreenWindow() override;

  // Shows the window and starts the show, the music and the saver-running state.
  void Show();
  // Every message of the process, before it is dispatched: the exit test. True when the
  // message is to be kept from its window.
  bool ApplicationEvents1Message(const MSG& msg);

 private:
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void FormCreate();
  void FormShow();
  void FormClose();
  void MouseTimerTimer();
  void OnTimer() override { MouseTimerTimer(); }
  void TryCloseSaver();
  void StartMusic();

  bool visible_ = false;
  bool closed_ = false;
  ExitSettings exitSettings_;
};

}  // namespace plume
