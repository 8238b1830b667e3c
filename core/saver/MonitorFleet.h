#pragma once
// The windows a full-screen show puts on the monitors beyond the main window's, and how they
// follow monitors that come, go, move or start mirroring another during the show. The shell
// makes, moves and drops single windows; which ones, and in which order against the slide
// shows, is decided here once for every shell.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/saver/ShowMonitors.h"
#include "core/settings/MonitorMode.h"

namespace plume {

class SlideShowWindow;

// How a window on another monitor looks: with a slide show of its own, or filled with one
// colour (its channels unpacked from the record's 0x00BBGGRR).
struct TFleetLook {
  bool SlideShow = true;
  uint8_t Red = 0, Green = 0, Blue = 0;
  constexpr bool operator==(const TFleetLook&) const = default;
};

// The look of every other monitor's window: a slide show of its own, unless only the primary
// monitor shows pictures; the others then take the background colour.
TFleetLook FleetLookOf(TMonitorMode mode, int32_t backgroundColor);

// One window of the fleet, as a shell makes it.
class FleetWindow {
 public:
  virtual ~FleetWindow() = default;
  // The monitor it covers now (wherever the system has put it once its own went away).
  virtual TMonitor Monitor() const = 0;
  // The window its slide show runs in; nullptr for a window that only covers its monitor.
  virtual SlideShowWindow* SlideShow() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// What a shell does for its fleet.
class FleetHost {
 public:
  virtual ~FleetHost() = default;
  // A new window covering `monitor`, hidden; nullptr when the shell finds no such monitor.
  virtual std::unique_ptr<FleetWindow> MakeWindow(const TMonitor& monitor, const TFleetLook& look) = 0;
  // The monitor the main window covers now, and putting it on another (nothing to do when
  // it is there already).
  virtual TMonitor MainMonitor() const = 0;
  virtual void MoveMainWindow(const TMonitor& monitor) = 0;
  // A window's slide show joins the running show, or leaves it before its window goes.
  virtual void SlideShowAdded(SlideShowWindow& show) = 0;
  virtual void SlideShowRemoved(SlideShowWindow& show) = 0;
};

class MonitorFleet {
 public:
  MonitorFleet(FleetHost& host, TFleetLook look) : host_(host), look_(look) {}
  MonitorFleet(const MonitorFleet&) = delete;
  MonitorFleet& operator=(const MonitorFleet&) = delete;

  // Before the show: the main window on the primary of the system's `monitors` (as the
  // system names them; ShowMonitors picks), a hidden window on each other one. The slide
  // shows are the session's to start, from SlideShows.
  void Cover(const std::vector<TMonitor>& monitors);
  // During the show: the windows follow the system's `monitors` now (FollowMonitors).
  // Dropped windows' slide shows leave first; new windows are shown and their slide shows
  // join. No monitor at all leaves every window where it is.
  void Follow(const std::vector<TMonitor>& monitors);

  // The main window's slide show, then each window's that has one, in the fleet's order.
  std::vector<SlideShowWindow*> SlideShows(SlideShowWindow& main) const;
  void ShowAll();
  void HideAll();
  size_t Size() const { return windows_.size(); }

 private:
  FleetHost& host_;
  TFleetLook look_;
  std::vector<std::unique_ptr<FleetWindow>> windows_;
};

}  // namespace plume
