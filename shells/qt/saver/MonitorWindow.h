#pragma once
// The monitors of a full-screen show under Qt, and the window the show puts on each monitor
// beyond the primary one: frameless, above all other windows, covering that monitor, with a
// slide show of its own, or only in the background colour when the show keeps to the
// primary monitor.
#include <QWidget>
#include <memory>
#include <vector>

#include "core/saver/MonitorFleet.h"
#include "shells/qt/saver/QtSlideShowWindow.h"

class QScreen;

namespace plume {

// A screen as the show's monitor rules see it; an empty monitor for none.
TMonitor MonitorOf(const QScreen* screen);
// The screen that is `monitor` now; nullptr when there is none.
QScreen* ScreenOf(const TMonitor& monitor);
// Every screen of the application, as monitors.
std::vector<TMonitor> SystemMonitors();

class TMonitorWindow : public QWidget, public FleetWindow {
  Q_OBJECT

 public:
  TMonitorWindow(QScreen& screen, const TFleetLook& look);

  TMonitor Monitor() const override { return MonitorOf(screen()); }
  // The window its slide show runs in; nullptr for a window that only covers its monitor.
  SlideShowWindow* SlideShow() const override { return slideShow_.get(); }
  // Shows it over its whole monitor.
  void Show() override;
  void Hide() override { hide(); }

 private:
  std::unique_ptr<QtSlideShowWindow> slideShow_;
};

}  // namespace plume
