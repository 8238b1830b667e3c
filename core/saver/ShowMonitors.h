#pragma once
// A show over several monitors: which monitors get a window, and which picture each
// monitor's slide show takes next, so that the monitors show consecutive pictures of the
// list (or of one shuffled round) and never the same one at once while the list has enough,
// or all the same picture.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/Rect.h"
#include "core/settings/MonitorMode.h"
#include "core/saver/ShuffleRound.h"
#include "platform/Random.h"

namespace plume {

struct TMonitor {
  TRect Area;  // on its virtual desktop, in the device's pixels; may start left of or above 0
  bool Primary = false;
  int32_t Desktop = 0;  // monitors of different desktops (X screens) never cover each other
  constexpr bool operator==(const TMonitor&) const = default;
};

// The monitors a show puts a window on, primary first, then in the order given: one window
// per distinct area. A monitor that mirrors another of its desktop (the same area) or lies
// wholly inside one gets none, since that window covers it; empty areas get none. When none is marked
// primary, the first that gets a window is.
std::vector<TMonitor> ShowMonitors(const std::vector<TMonitor>& monitors);

// How a show's windows follow a change of its monitors. `windows` are the monitors its
// windows cover now, the main window's first (a window whose monitor went away counts as
// wherever the system has put it, or as an empty area); `monitors` is what ShowMonitors gives
// now, not empty.
struct TMonitorFollow {
  TMonitor Main;              // where the main window goes: the primary monitor
  std::vector<size_t> Drop;   // the other windows (1-based in `windows`) that close, in rising order
  std::vector<TMonitor> Add;  // the monitors that get a new window
  bool operator==(const TMonitorFollow&) const = default;
};
TMonitorFollow FollowMonitors(const std::vector<TMonitor>& windows, const std::vector<TMonitor>& monitors);
// Where the shuffled round is kept between runs, and shared with other processes showing the
// same list (a screen-saver daemon's copies, one per monitor). Each part may be empty: no
// list identity counts the list by its length, no completeness says it is whole, no exchange
// keeps nothing.
using TRoundTurn = std::function<std::optional<std::string>(const std::optional<std::string>& kept)>;
struct TRoundKeeper {
  std::function<uint64_t()> listIdentity;  // ListIdentity of the picture list
  std::function<bool()> listComplete;      // false while the folders are still being listed
  // Hands the kept state (nullopt: none) to `turn` and keeps what it returns, as one turn
  // that other processes wait for.
  std::function<void(const TRoundTurn& turn)> exchange;
};

// The next picture of each of a show's slide shows, drawn from one list.
class TPictureChoice {
 public:
  explicit TPictureChoice(TMonitorMode mode) : mode_(mode) {}

  // Slide show `show` (0-based; shows may come and go) moves on: the index in a list of
  // `count` pictures it shows next, or -1 for an empty list. `current` is the index it
  // shows now (-1 before its first). In list order the shows take consecutive entries as
  // they ask; in random order they take the consecutive entries of one shuffled round
  // (TShuffleRound), which shows every picture once before any again and begins each new
  // round with pictures no show has on screen. With SamePicture, each show's n-th picture is
  // the n-th of one sequence, whichever show asks first; a show that joins later starts with
  // the picture the others show now.
  int32_t Next(size_t show, int32_t current, int32_t count, bool random, Random& rng);
  // Keeps the round in `keeper` from now on: every random draw over the whole list takes up
  // the kept round when it is over that list (so processes sharing it go on from each
  // other's draws), draws from it and keeps it again.
  void KeepRoundIn(TRoundKeeper keeper) { keeper_ = std::move(keeper); }
  // Random draws come from `draw` from now on (a source that keeps its own round, such as the
  // photo library's index): given the pictures on screen, it gives the next, or -1.
  using TDraw = std::function<int32_t(const std::vector<int32_t>& onScreen)>;
  void DrawWith(TDraw draw) { draw_ = std::move(draw); }
  // The show is gone (its monitor was removed): its picture is free again.
  void Forget(size_t show);

 private:
  TMonitorMode mode_;
  int32_t cursor_ = -1;                 // list order: the entry taken last
  std::vector<int32_t> shown_;          // by show: the index it shows now, -1 for none
  std::vector<size_t> rounds_;          // by show: how many pictures it has taken
  std::vector<int32_t> sequence_;       // SamePicture: the n-th picture, from firstRound_ on
  size_t firstRound_ = 0;

  // The next entry of the shuffled round, whose new rounds begin away from `onScreen`.
  int32_t Shuffled(int32_t count, const std::vector<int32_t>& onScreen, Random& rng);
  TShuffleRound round_;
  TRoundKeeper keeper_;
  TDraw draw_;
  int32_t identityCount_ = -1;  // the list length listIdentity_ was taken at
  uint64_t listIdentity_ = 0;
  bool badStateLogged_ = false;
};

}  // namespace plume
