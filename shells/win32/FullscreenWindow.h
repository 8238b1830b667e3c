#pragma once
// The window of a full-screen run: borderless, above all other windows, black, covering the
// primary monitor, without a taskbar button; a MonitorWindow covers each other monitor, and
// the windows follow monitors that come and go during the show. The show itself (its slide show, music, exit and
// teardown) is the core's saver session; the window shows it, maps the process's input
// onto it and closes when the session says so.
#include "shells/win32/Win32.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "core/saver/SaverSession.h"
#include "shells/win32/MonitorWindow.h"
#include "shells/win32/SaverWindow.h"

namespace plume {

class FullscreenWindow final : public SaverWindow, private SaverHost, private FleetHost {
 public:
  // Creates the window, hidden; reads SaverSetting.
  FullscreenWindow();
  ~FullscreenWindow() override;

  // Shows the window and starts the show.
  void Show();
  // Every message of the process, before it is dispatched: the exit test. True when the
  // message is to be kept from its window.
  bool FilterMessage(const MSG& msg);

 private:
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The saver host: this window's slide show, then each other monitor's.
  std::vector<SlideShowWindow*> ShowWindows() override;
  bool OwnsWindows() const override { return true; }
  void TakeInput() override {}  // the window took the focus when it was shown
  void ReleaseInput() override {}
  void MarkSaverRunning(bool running) override;
  uint64_t PromptWindow() const override { return reinterpret_cast<uintptr_t>(hwnd_); }
  const PasswordServices& Passwords() const override;
  void CloseWindows() override { PostMessageW(hwnd_, WM_CLOSE, 0, 0); }

  // The fleet's host: this window covers the primary monitor, a MonitorWindow each other one.
  std::unique_ptr<FleetWindow> MakeWindow(const TMonitor& monitor, const TFleetLook& look) override {
    return std::make_unique<MonitorWindow>(monitor, look);
  }
  TMonitor MainMonitor() const override { return monitor_; }
  void MoveMainWindow(const TMonitor& monitor) override;
  void SlideShowAdded(SlideShowWindow& show) override { session_->AddWindow(show); }
  void SlideShowRemoved(SlideShowWindow& show) override { session_->RemoveWindow(show); }
  void MonitorsChanged();

  TMonitorMode monitorMode_;
  TMonitor monitor_;  // the primary monitor, which this window covers
  MonitorFleet fleet_;  // the windows on the other monitors
  bool visible_ = false;
  // The pictures of the show, outliving the session that takes from them.
  std::unique_ptr<PictureSource> pictures_;
  // Goes before the window that holds the slide show's surface.
  std::unique_ptr<SaverSession> session_;
};

}  // namespace plume
