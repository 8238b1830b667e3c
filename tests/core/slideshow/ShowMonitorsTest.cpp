// A show over several monitors: which monitors get a window, and which pictures their slide
// shows take.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/saver/ShowMonitors.h"

namespace plume {
namespace {

// Rect takes left, top, right, bottom, so the size is added to the origin. For example, M(1920, 0,
// 1280, 1024) spans x from 1920 to 3200.
TMonitor M(int32_t l, int32_t t, int32_t w, int32_t h, bool primary = false, int32_t desktop = 0) {
  return {Rect(l, t, l + w, t + h), primary, desktop};
}

TEST(ShowMonitors, OneWindowPerDistinctMonitorPrimaryFirst) {
  struct Case {
    const char* name;
    std::vector<TMonitor> monitors, windows;
  };
  // As the cases read: the primary comes first whatever its place in the input. Of duplicates, the
  // primary is kept, or else the first, which is made primary. An enclosed monitor is dropped, and
  // the enclosing one becomes primary. An equal rectangle on another desktop counts as distinct. A
  // zero-width monitor is dropped, leaving the remaining one as primary.
  const std::vector<Case> cases = {
      {"one", {M(0, 0, 1920, 1080, true)}, {M(0, 0, 1920, 1080, true)}},
      {"side by side", {M(0, 0, 1920, 1080, true), M(1920, 0, 1280, 1024)},
       {M(0, 0, 1920, 1080, true), M(1920, 0, 1280, 1024)}},
      {"negative origin, primary second", {M(-2560, -200, 2560, 1440), M(0, 0, 1920, 1080, true)},
       {M(0, 0, 1920, 1080, true), M(-2560, -200, 2560, 1440)}},
      {"duplicated: the primary keeps it", {M(0, 0, 1920, 1080), M(0, 0, 1920, 1080, true)}, {M(0, 0, 1920, 1080, true)}},
      {"duplicated, no primary: the first, made primary", {M(0, 0, 800, 600), M(0, 0, 800, 600)}, {M(0, 0, 800, 600, true)}},
      {"enclosed in a larger one", {M(0, 0, 3840, 2160, true), M(100, 100, 1280, 720)}, {M(0, 0, 3840, 2160, true)}},
      {"enclosed primary: the larger one is made primary", {M(100, 100, 1280, 720, true), M(0, 0, 3840, 2160)},
       {M(0, 0, 3840, 2160, true)}},
      {"two X screens, each a desktop of its own", {M(0, 0, 640, 480, true), M(0, 0, 800, 600, false, 1)},
       {M(0, 0, 640, 480, true), M(0, 0, 800, 600, false, 1)}},
      {"empty area left out", {M(0, 0, 0, 1080), M(0, 0, 1920, 1080)}, {M(0, 0, 1920, 1080, true)}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowMonitors(c.monitors), c.windows) << c.name;
}

TEST(FollowMonitors, WindowsFollowMonitorsAddedRemovedAndMoved) {
  const TMonitor left = M(0, 0, 1920, 1080, true), right = M(1920, 0, 1280, 1024), above = M(0, -900, 1600, 900);
  const TMonitor leftAsOther = M(0, 0, 1920, 1080);
  struct Case {
    const char* name;
    std::vector<TMonitor> windows, monitors;
    TMonitorFollow expected;
  };
  // Each expected value reads as the main window's monitor, the indices of windows to drop, and
  // the monitors that need a new window. For example, when the primary moves to the right-hand
  // monitor, the main window goes there, window 1 on it is dropped, and the left monitor, now not
  // primary, needs a window of its own.
  const std::vector<Case> cases = {
      {"unchanged", {left, right}, {left, right}, {left, {}, {}}},
      {"one added, negative origin", {left, right}, {left, right, above}, {left, {}, {above}}},
      {"one removed during the show", {left, right, above}, {left, above}, {left, {1}, {}}},
      {"its window already moved onto the primary", {left, right}, {left}, {left, {1}, {}}},
      {"a window with no monitor left", {left, M(0, 0, 0, 0)}, {left}, {left, {1}, {}}},
      {"the primary changes: the main window moves, the window there goes, one comes",
       {left, right},
       {M(1920, 0, 1280, 1024, true), leftAsOther},
       {M(1920, 0, 1280, 1024, true), {1}, {leftAsOther}}},
      {"two windows on one monitor: the first keeps it", {left, right, right}, {left, right}, {left, {2}, {}}},
      {"a resized monitor gets a new window", {left, right}, {left, M(1920, 0, 2560, 1440)},
       {left, {1}, {M(1920, 0, 2560, 1440)}}},
  };
  for (const Case& c : cases) EXPECT_EQ(FollowMonitors(c.windows, c.monitors), c.expected) << c.name;
}

TEST(PictureChoice, OneSlideShowDrawsAsASingleMonitorDoes) {
  TPictureChoice choice(TMonitorMode::EachOwnPicture);
  Random rng(5);
  int32_t current = -1;
  // In list order over three pictures, a single show wraps round: 0, 1, 2, 0, 1.
  for (int32_t expected : {0, 1, 2, 0, 1}) EXPECT_EQ(current = choice.Next(0, current, 3, false, rng), expected);
  EXPECT_EQ(choice.Next(0, -1, 0, false, rng), -1) << "an empty list";
}

TEST(PictureChoice, MonitorsTakeConsecutivePicturesAndNeverTheSameAtOnce) {
  Random rng(7);
  for (bool random : {false, true}) {
    TPictureChoice choice(TMonitorMode::EachOwnPicture);
    std::vector<int32_t> current(3, -1);
    std::vector<int32_t> listOrder;
    for (int round = 0; round < 200; ++round) {
      const size_t show = static_cast<size_t>(round % 3);
      // Three shows take turns over five pictures.
      current[show] = choice.Next(show, current[show], 5, random, rng);
      // The first five draws come one per turn across the shows (show 0, 1, 2, 0, 1), so together
      // they should read 0 to 4.
      if (round < 5) listOrder.push_back(current[show]);
      // From round 2 on, every show has drawn once, so no current index is still -1.
      if (round >= 2) {
        const std::set<int32_t> distinct(current.begin(), current.end());
        EXPECT_EQ(distinct.size(), 3u) << "round " << round << (random ? " random" : " list order");
      }
    }
    if (!random) {
      EXPECT_EQ(listOrder, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    }
  }
}

TEST(PictureChoice, SamePictureGivesEveryMonitorTheSameSequence) {
  Random rng(9);
  for (bool random : {false, true}) {
    TPictureChoice choice(TMonitorMode::SamePicture);
    std::vector<int32_t> first, second, third;
    int32_t a = -1, b = -1, c = -1;
    for (int i = 0; i < 20; ++i) {
      first.push_back(a = choice.Next(0, a, 6, random, rng));
      second.push_back(b = choice.Next(1, b, 6, random, rng));
    }
    // A slower monitor falls behind and catches up with the same pictures.
    for (int i = 0; i < 3; ++i) first.push_back(a = choice.Next(0, a, 6, random, rng));
    // First draws three ahead, then second catches up. The test expects both to end with the same
    // sequence, so the shared order does not depend on how fast each show draws.
    for (int i = 0; i < 3; ++i) second.push_back(b = choice.Next(1, b, 6, random, rng));
    EXPECT_EQ(first, second) << (random ? "random" : "list order");
    // A monitor added now starts with the picture the others show.
    EXPECT_EQ(c = choice.Next(2, c, 6, random, rng), a);
    for (size_t i = 1; i < first.size(); ++i) {
      EXPECT_NE(first[i], first[i - 1]) << "twice in a row";
    }
  }
}

TEST(PictureChoice, ARemovedMonitorFreesItsPicture) {
  Random rng(3);
  TPictureChoice choice(TMonitorMode::EachOwnPicture);
  int32_t a = choice.Next(0, -1, 2, true, rng);
  int32_t b = choice.Next(1, -1, 2, true, rng);
  EXPECT_NE(a, b);
  // With two pictures, forgetting show 1 frees b, the only picture show 0 can move to from a.
  choice.Forget(1);
  // With two pictures and the other monitor gone, the first takes the other picture.
  EXPECT_EQ(choice.Next(0, a, 2, true, rng), b);
}

}  // namespace
}  // namespace plume
