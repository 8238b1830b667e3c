// The windows of a show on its other monitors, over a fake window set: how they cover the
// monitors at first and follow monitors added, removed, moved or mirrored during the show.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/saver/MonitorFleet.h"
#include "tests/core/slideshow/FakeShow.h"

namespace plume {
namespace {

// M builds a TMonitor from an origin and a size. FakeFleet stands in for the shell: each call
// MonitorFleet makes is logged in words, naming monitors as "left", "right", "above" or by
// position and size. The shows field pairs each window's slide show with its monitor, so the added
// and removed calls can name the owner. Each test calls Cover or Follow, then compares the log,
// the window count and the SlideShows list.
TMonitor M(int32_t l, int32_t t, int32_t w, int32_t h, bool primary = false) { return {Rect(l, t, l + w, t + h), primary, 0}; }

// kAbove has a negative top, lying above the primary.
const TMonitor kLeft = M(0, 0, 1920, 1080, true), kRight = M(1920, 0, 1280, 1024), kAbove = M(0, -900, 1600, 900);

// Only Area is compared, so a non-primary mirror at 0,0 1920x1080 is also named "left".
std::string Name(const TMonitor& m) {
  if (m.Area == kLeft.Area) return "left";
  if (m.Area == kRight.Area) return "right";
  if (m.Area == kAbove.Area) return "above";
  // For example, M(1920, 0, 2560, 1440) is named "1920,0 2560x1440".
  return std::to_string(m.Area.Left) + "," + std::to_string(m.Area.Top) + " " + std::to_string(m.Area.Right - m.Area.Left) +
         "x" + std::to_string(m.Area.Bottom - m.Area.Top);
}

// A window set that writes down what the fleet asks of it, in the fleet's terms.
class FakeFleet final : public FleetHost {
 public:
  class Window final : public FleetWindow {
   public:
    Window(FakeFleet& fleet, const TMonitor& monitor, bool slideShow)
        : fleet_(fleet), monitor_(monitor), show_(slideShow ? std::make_unique<FakeWindow>() : nullptr) {
      if (show_) fleet_.shows.emplace_back(show_.get(), monitor_);
    }
    ~Window() override {
      // Removes by value, so the pair must match the one added in the constructor; "gone" is
      // logged after any "slide show removed" the fleet sent first.
      std::erase(fleet_.shows, std::pair<const SlideShowWindow*, TMonitor>(show_.get(), monitor_));
      fleet_.log.push_back("gone " + Name(monitor_));
    }
    TMonitor Monitor() const override { return monitor_; }
    SlideShowWindow* SlideShow() const override { return show_.get(); }
    void Show() override { fleet_.log.push_back("shown " + Name(monitor_)); }
    void Hide() override { fleet_.log.push_back("hidden " + Name(monitor_)); }

   private:
    FakeFleet& fleet_;
    TMonitor monitor_;
    std::unique_ptr<FakeWindow> show_;
  };

  std::unique_ptr<FleetWindow> MakeWindow(const TMonitor& monitor, const TFleetLook& look) override {
    // A null window is the shell finding no screen; the last Follow case expects no log line and
    // no window for it.
    if (Name(monitor) == missing) return nullptr;
    char colour[8];
    // Red, green and blue as six hex digits plus the terminator fill the 8 bytes; a look made from
    // 0x00332211 prints "112233".
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", look.Red, look.Green, look.Blue);
    log.push_back("made " + Name(monitor) + (look.SlideShow ? "" : std::string(" filled ") + colour));
    return std::make_unique<Window>(*this, monitor, look.SlideShow);
  }
  TMonitor MainMonitor() const override { return main; }
  void MoveMainWindow(const TMonitor& monitor) override {
    // Moving to the monitor it is already on logs nothing, so a Follow that keeps the primary
    // shows no "main to".
    if (monitor == main) return;
    main = monitor;
    log.push_back("main to " + Name(monitor));
  }
  void SlideShowAdded(SlideShowWindow& show) override { log.push_back("slide show added " + Owner(show)); }
  void SlideShowRemoved(SlideShowWindow& show) override { log.push_back("slide show removed " + Owner(show)); }

  std::string Owner(const SlideShowWindow& show) const {
    for (const auto& [window, monitor] : shows)
      if (window == &show) return Name(monitor);
    return "?";
  }

  TMonitor main;
  std::string missing;  // the monitor the shell finds no screen for
  std::vector<std::pair<const SlideShowWindow*, TMonitor>> shows;  // each window's slide show, by its monitor
  std::vector<std::string> log;
};

TEST(MonitorFleet, CoversTheOtherMonitorsWithHiddenWindows) {
  FakeFleet host;
  FakeWindow main;
  MonitorFleet fleet(host, FleetLookOf(TMonitorMode::EachOwnPicture, 0x00332211));
  // The main window moves to the primary, windows follow in input order, right before above, and
  // the mirror gets none, so SlideShows holds the main window plus two.
  fleet.Cover({kRight, kLeft, M(0, 0, 1920, 1080), kAbove});  // the third mirrors the primary
  EXPECT_EQ(host.log, (std::vector<std::string>{"main to left", "made right", "made above"}));
  EXPECT_EQ(fleet.SlideShows(main).size(), 3u);
  host.log.clear();
  fleet.ShowAll();
  fleet.HideAll();
  EXPECT_EQ(host.log, (std::vector<std::string>{"shown right", "shown above", "hidden right", "hidden above"}));

  FakeFleet primaryOnly;
  MonitorFleet filled(primaryOnly, FleetLookOf(TMonitorMode::PrimaryOnly, 0x00332211));
  filled.Cover({kLeft, kRight});
  // In PrimaryOnly mode the other monitors get filled windows without a slide show, so SlideShows
  // holds only the main window.
  EXPECT_EQ(primaryOnly.log, (std::vector<std::string>{"main to left", "made right filled 112233"}));
  EXPECT_EQ(filled.SlideShows(main), std::vector<SlideShowWindow*>{&main});
}

TEST(MonitorFleet, FollowsTheMonitors) {
  const TMonitor rightResized = M(1920, 0, 2560, 1440), rightPrimary = M(1920, 0, 1280, 1024, true);
  struct Case {
    const char* name;
    std::vector<TMonitor> before, after;
    std::vector<std::string> log;
    size_t windows;
    std::string missing = {};
  };
  const std::vector<Case> cases = {
      {"unchanged", {kLeft, kRight}, {kLeft, kRight}, {}, 1},
      {"one added, negative origin",
       {kLeft, kRight},
       {kLeft, kRight, kAbove},
       {"made above", "shown above", "slide show added above"},
       2},
      {"one removed", {kLeft, kRight, kAbove}, {kLeft, kAbove}, {"slide show removed right", "gone right"}, 1},
      {"one moved and resized",
       {kLeft, kRight},
       {kLeft, rightResized},
       {"slide show removed right", "gone right", "made 1920,0 2560x1440", "shown 1920,0 2560x1440",
        "slide show added 1920,0 2560x1440"},
       1},
      {"one now mirrors the primary", {kLeft, kRight}, {kLeft, M(0, 0, 1920, 1080)}, {"slide show removed right", "gone right"}, 0},
      {"a mirror added", {kLeft, kRight}, {kLeft, kRight, M(1920, 0, 1280, 1024)}, {}, 1},
      {"the primary changes: the main window moves, the window there goes, one comes",
       {kLeft, kRight},
       {rightPrimary, M(0, 0, 1920, 1080)},
       {"slide show removed right", "gone right", "main to right", "made left", "shown left", "slide show added left"},
       1},
      {"no monitor for now: all stay", {kLeft, kRight}, {}, {}, 1},
      {"a monitor the shell cannot find gets none", {kLeft}, {kLeft, kAbove}, {}, 0, "above"},
  };
  for (const Case& c : cases) {
    FakeFleet host;
    FakeWindow main;
    MonitorFleet fleet(host, FleetLookOf(TMonitorMode::EachOwnPicture, 0));
    fleet.Cover(c.before);
    // Clearing the log after Cover and setting missing only then make each case compare only what
    // Follow did.
    host.log.clear();
    host.missing = c.missing;
    fleet.Follow(c.after);
    EXPECT_EQ(host.log, c.log) << c.name;
    EXPECT_EQ(fleet.Size(), c.windows) << c.name;
    // SlideShows counts the main window's show as well as one for each fleet window, hence the +1.
    EXPECT_EQ(fleet.SlideShows(main).size(), c.windows + 1) << c.name;
  }
}

}  // namespace
}  // namespace plume
