#include "core/saver/ShowMonitors.h"

#include <algorithm>
#include <cstdint>

#include "core/log/Log.h"
#include "core/saver/SlideShowRules.h"

namespace plume {

namespace {

bool Encloses(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right && outer.Bottom >= inner.Bottom;
}

}  // namespace

std::vector<TMonitor> ShowMonitors(const std::vector<TMonitor>& monitors) {
  std::vector<TMonitor> shown;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const TRect& area = monitors[i].Area;
    if (area.IsEmpty()) continue;
    bool covered = false;
    for (size_t j = 0; j < monitors.size() && !covered; ++j) {
      if (j == i || monitors[j].Desktop != monitors[i].Desktop || monitors[j].Area.IsEmpty() ||
          !Encloses(monitors[j].Area, area))
        continue;
      // Of two mirrored monitors the primary keeps the window, else the first.
      if (monitors[j].Area == area)
        covered = monitors[j].Primary ? !monitors[i].Primary || j < i : !monitors[i].Primary && j < i;
      else
        covered = true;
    }
    if (!covered) shown.push_back(monitors[i]);
  }
  const auto primary = std::find_if(shown.begin(), shown.end(), [](const TMonitor& m) { return m.Primary; });
  if (primary != shown.end()) {
    std::rotate(shown.begin(), primary, primary + 1);
  } else if (!shown.empty()) {
    shown.front().Primary = true;
  }
  for (size_t i = 1; i < shown.size(); ++i) shown[i].Primary = false;
  return shown;
}

namespace {

bool SameMonitor(const TMonitor& a, const TMonitor& b) { return a.Area == b.Area && a.Desktop == b.Desktop; }

}  // namespace

TMonitorFollow FollowMonitors(const std::vector<TMonitor>& windows, const std::vector<TMonitor>& monitors) {
  TMonitorFollow follow;
  if (monitors.empty()) return follow;
  follow.Main = monitors.front();
  // Each monitor keeps the first window found on it; the main window's is the primary.
  std::vector<bool> covered(monitors.size(), false);
  covered[0] = true;
  for (size_t w = 1; w < windows.size(); ++w) {
    bool kept = false;
    for (size_t m = 1; m < monitors.size() && !kept; ++m)
      if (!covered[m] && SameMonitor(windows[w], monitors[m])) covered[m] = kept = true;
    if (!kept) follow.Drop.push_back(w);
  }
  for (size_t m = 1; m < monitors.size(); ++m)
    if (!covered[m]) follow.Add.push_back(monitors[m]);
  return follow;
}

namespace {

constexpr size_t kGone = SIZE_MAX;  // the round of a show whose monitor was removed

}  // namespace

int32_t TPictureChoice::Next(size_t show, int32_t current, int32_t count, bool random, Random& rng) {
  if (show >= shown_.size()) {
    shown_.resize(show + 1, -1);
    rounds_.resize(show + 1, kGone);
  }
  if (rounds_[show] == kGone) {
    // A new show joins with the picture the others show now (their last round taken).
    size_t reached = 0;
    for (size_t r : rounds_)
      if (r != kGone) reached = std::max(reached, r);
    rounds_[show] = std::max(reached > 0 ? reached - 1 : 0, firstRound_);
  }
  if (count <= 0) return shown_[show] = -1;

  if (mode_ == TMonitorMode::SamePicture) {
    const size_t round = rounds_[show]++;
    if (round < firstRound_) return shown_[show] = current;  // cannot happen: rounds only grow
    while (firstRound_ + sequence_.size() <= round) {
      const int32_t previous = sequence_.empty() ? current : sequence_.back();
      sequence_.push_back(random ? Shuffled(count, {previous}, rng) : NextListIndex(previous, count));
    }
    const int32_t index = sequence_[round - firstRound_];
    // Rounds every show has passed are not asked for again.
    const size_t oldest = *std::min_element(rounds_.begin(), rounds_.end());  // gone ones count as done
    while (firstRound_ + 1 < oldest && !sequence_.empty()) {
      sequence_.erase(sequence_.begin());
      ++firstRound_;
    }
    return shown_[show] = index < count ? index : NextListIndex(-1, count);
  }

  ++rounds_[show];
  int32_t index;
  if (random) {
    // A new round begins away from every picture on screen, this show's own included.
    index = Shuffled(count, shown_, rng);
  } else {
    bool alone = true;  // no other show has a picture on screen
    for (size_t other = 0; other < shown_.size(); ++other)
      if (other != show && shown_[other] >= 0) alone = false;
    // The shows take the list's entries one after the other, as they ask; alone, this is the
    // entry after its own.
    cursor_ = NextListIndex(alone ? current : cursor_, count);
    index = cursor_;
  }
  return shown_[show] = index;
}

int32_t TPictureChoice::Shuffled(int32_t count, const std::vector<int32_t>& onScreen, Random& rng) {
  if (draw_) return draw_(onScreen);
  // Within a run the list only grows (folders listed in the background), so its identity is
  // taken again only when its length changes.
  if (count != identityCount_) {
    identityCount_ = count;
    listIdentity_ = keeper_.listIdentity ? keeper_.listIdentity() : static_cast<uint64_t>(count);
  }
  // A list still being listed is no list a round can be kept for.
  const bool whole = !keeper_.listComplete || keeper_.listComplete();
  int32_t index = -1;
  if (whole && keeper_.exchange) {
    keeper_.exchange([&](const std::optional<std::string>& kept) -> std::optional<std::string> {
      if (kept) {
        if (const std::optional<TShuffleState> state = ParseShuffleState(*kept)) {
          round_.Resume(*state, listIdentity_, count);  // another list's round: ours goes on
        } else if (!badStateLogged_) {
          badStateLogged_ = true;
          Log("shuffle state unreadable: a new round begins");
        }
      }
      index = round_.Next(listIdentity_, count, onScreen, rng);
      return FormatShuffleState(round_.State());
    });
  }
  return index >= 0 ? index : round_.Next(listIdentity_, count, onScreen, rng);
}

void TPictureChoice::Forget(size_t show) {
  if (show >= shown_.size()) return;
  shown_[show] = -1;
  rounds_[show] = kGone;
}

}  // namespace plume
