/*
 * Places the show's windows over the monitors that ShowMonitors keeps. The main window takes the
 * first monitor, and each further monitor gets a window made by the host with the fleet's look.
 * Follow compares the monitors covered now, main first, with those shown, then drops, moves and
 * adds windows. It keeps slide shows leaving before their windows go, and joining after theirs are
 * shown.
 */
#include "core/saver/MonitorFleet.h"

#include <cstddef>

namespace plume {

TFleetLook FleetLookOf(TMonitorMode mode, int32_t backgroundColor) {
  // Every other mode gives the default look: a slide show of its own.
  if (mode != TMonitorMode::PrimaryOnly) return {};
  const auto c = static_cast<uint32_t>(backgroundColor);
  // 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
  return {false, static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
          static_cast<uint8_t>((c >> 16) & 0xFF)};
}

void MonitorFleet::Cover(const std::vector<TMonitor>& monitors) {
  const std::vector<TMonitor> shown = ShowMonitors(monitors);
  if (shown.empty()) return;
  host_.MoveMainWindow(shown.front());
  for (size_t i = 1; i < shown.size(); ++i)
    if (auto window = host_.MakeWindow(shown[i], look_)) windows_.push_back(std::move(window));
}

void MonitorFleet::Follow(const std::vector<TMonitor>& monitors) {
  const std::vector<TMonitor> shown = ShowMonitors(monitors);
  if (shown.empty()) return;  // none for now: the windows stay where they are
  // The main monitor is entry 0, so window i is entry i + 1; hence the *drop - 1 below.
  std::vector<TMonitor> covered{host_.MainMonitor()};
  for (const auto& w : windows_) covered.push_back(w->Monitor());
  const TMonitorFollow follow = FollowMonitors(covered, shown);
  // Windows whose monitor went away (or now mirrors another) go, their slide shows first.
  for (auto drop = follow.Drop.rbegin(); drop != follow.Drop.rend(); ++drop) {
    const auto at = windows_.begin() + static_cast<std::ptrdiff_t>(*drop - 1);
    if (SlideShowWindow* show = (*at)->SlideShow()) host_.SlideShowRemoved(*show);
    windows_.erase(at);
  }
  host_.MoveMainWindow(follow.Main);
  for (const TMonitor& added : follow.Add) {
    auto window = host_.MakeWindow(added, look_);
    if (window == nullptr) continue;
    // Shown before its slide show joins the running show.
    window->Show();
    if (SlideShowWindow* show = window->SlideShow()) host_.SlideShowAdded(*show);
    windows_.push_back(std::move(window));
  }
}

std::vector<SlideShowWindow*> MonitorFleet::SlideShows(SlideShowWindow& main) const {
  std::vector<SlideShowWindow*> shows{&main};
  for (const auto& w : windows_)
    if (SlideShowWindow* show = w->SlideShow()) shows.push_back(show);
  return shows;
}

void MonitorFleet::ShowAll() {
  for (const auto& w : windows_) w->Show();
}

void MonitorFleet::HideAll() {
  for (const auto& w : windows_) w->Hide();
}

}  // namespace plume
