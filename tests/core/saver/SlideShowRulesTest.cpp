// The slide show's decisions: picture order, style choice, speed table, captions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/saver/SlideShowRules.h"
#include "tests/core/settings/TempFolder.h"

namespace plume {
namespace {

TEST(SlideShowRules, ListOrderRunsThroughAndWraps) {
  // Entries 0, 1, ..., N-1, 0, 1, ... starting from "nothing chosen yet" (-1).
  std::vector<int32_t> seen;
  int32_t index = -1;
  for (int i = 0; i < 7; ++i) seen.push_back(index = NextListIndex(index, 3));
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(NextListIndex(-1, 0), -1);
  EXPECT_EQ(NextListIndex(5, 1), 0);
  // A list that shrank under the current index starts again at the front.
  EXPECT_EQ(NextListIndex(9, 4), 0);
}

TEST(SlideShowRules, StyleChoice) {
  Random rng(99);
  EXPECT_EQ(ChooseStyle(StyleSet{}, rng), 0) << "nothing enabled: immediate change";
  StyleSet onlyZero;
  onlyZero.set(0);
  EXPECT_EQ(ChooseStyle(onlyZero, rng), 0) << "style 0 alone is no transition to draw";

  StyleSet some;
  for (int s : {1, 58, 118, 127}) some.set(static_cast<size_t>(s));
  std::map<int, int> counts;
  for (int i = 0; i < 4000; ++i) ++counts[ChooseStyle(some, rng)];
  ASSERT_EQ(counts.size(), 4u);
  for (const auto& [style, n] : counts) {
    EXPECT_TRUE(some.test(static_cast<size_t>(style)));
    EXPECT_GT(n, 800) << "style " << style << " drawn far less than a quarter of the time";
  }
}

TEST(SlideShowRules, SpeedTable) {
  struct Row {
    int32_t setting;
    std::optional<std::pair<int, int>> stepDelay;
  };
  const Row rows[] = {
      {1, {{10, 1}}}, {2, {{6, 20}}}, {3, {{4, 30}}}, {4, {{2, 30}}}, {5, {{1, 30}}},
      {0, std::nullopt}, {6, std::nullopt}, {-1, std::nullopt}, {INT32_MAX, std::nullopt},
  };
  for (const Row& r : rows) {
    const auto speed = SpeedForEffectSpeed(r.setting);
    ASSERT_EQ(speed.has_value(), r.stepDelay.has_value()) << r.setting;
    if (speed) {
      EXPECT_EQ(speed->Step, r.stepDelay->first) << r.setting;
      EXPECT_EQ(speed->Delay, r.stepDelay->second) << r.setting;
    }
  }
}

TEST(SlideShowRules, CaptionsShownOnlyWhenWantedOutsideThePreview) {
  struct Row {
    bool forceHide;
    int position;
    bool preview;
    bool shown;
  };
  const Row rows[] = {
      {false, 1, false, true}, {false, 5, false, true}, {true, 1, false, false},
      {false, 0, false, false}, {false, 3, true, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(CaptionsShown(r.forceHide, r.position, r.preview), r.shown)
        << r.forceHide << " " << r.position << " " << r.preview;
}

TEST(SlideShowRules, CaptionLookUp) {
  // The table in the settings file answers by file name whatever the case; the title is the
  // fallback. A long table still answers for its last pictures: their keys lie past what a
  // section's key-name buffer can list.
  std::string table = "[captions]\nsunset.jpg=Evening\nblank.bmp=\n";
  for (size_t used = 0; used <= kProfileNamesBuffer; used += 24) table += "filler-picture-" + std::to_string(used) + ".jpg=x\n";
  table += "Late.JPG=Last of the day\n#1 beach.jpg=Low tide\n";
  const test::TempFolder dir;
  const ProfileFile settings(dir.Write("S.002", table));
  const std::vector<std::string> listed = settings.ReadSection("captions");
  ASSERT_EQ(std::count(listed.begin(), listed.end(), "Late.JPG"), 0) << "the table fits the key-name buffer";
  const auto lookup = [&](const std::string& name) { return CaptionTableEntry(settings, name); };
  const auto title = [](const std::string& path) { return "title of " + FileNameOf(path); };
  struct Row {
    const char* path;
    const char* caption;
  };
  const Row rows[] = {
      {"/pics/Sunset.JPG", "Evening"},
      {"/pics/blank.bmp", ""},
      {"/pics/other.gif", "title of other.gif"},
      {"plain.jpg", "title of plain.jpg"},
      {"/pics/late.jpg", "Last of the day"},
      {"/pics/#1 Beach.jpg", "Low tide"},
  };
  for (const Row& r : rows) EXPECT_EQ(CaptionFor(r.path, lookup, title), r.caption) << r.path;
}

}  // namespace
}  // namespace plume
