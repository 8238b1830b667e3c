#pragma once
// The monitors of a full-screen show on Windows, and the window the show puts on each
// monitor beyond the primary one: borderless, above all other windows, covering its monitor
// in the device's pixels, with a slide show of its own or only the background colour.
#include "shells/win32/Win32.h"

#include <vector>

#include "core/saver/MonitorFleet.h"
#include "core/saver/ShowMonitors.h"
#include "shells/win32/SaverWindow.h"

namespace plume {

// Every monitor of the desktop, in the system's pixels (the process is aware of each
// monitor's density, so these are the device's own).
std::vector<TMonitor> SystemMonitors();

// A window's placement covering `monitor`, as a popup above all others without a taskbar
// button; the surface child is clipped out of its paints.
SaverWindow::Placement CoverPlacement(const TMonitor& monitor, bool withSlideShow);

class MonitorWindow final : public SaverWindow, public FleetWindow {
 public:
  // Hidden until Show; a window without a slide show is painted in the look's colour.
  MonitorWindow(const TMonitor& monitor, const TFleetLook& look);
  ~MonitorWindow() override;

  TMonitor Monitor() const override { return monitor_; }
  SlideShowWindow* SlideShow() const override { return slideShow_.get(); }
  void Show() override;
  void Hide() override;

 private:
  std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  TMonitor monitor_;
  HBRUSH fill_ = nullptr;
};

}  // namespace plume
