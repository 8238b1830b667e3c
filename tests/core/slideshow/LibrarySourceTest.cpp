// The photo library's index as the show's picture source: the settings' filters as the index
// reads them, and the monitors sharing its round as they share a list's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/library/LibraryWalker.h"
#include "core/saver/LibrarySource.h"

namespace plume {
namespace {

namespace fs = std::filesystem;

// Day turns a calendar date into seconds since the Unix epoch at UTC midnight, so Day(1970, 1, 2)
// is 86400. The tests use it to check the epoch-second bounds that LibraryFilterOf builds from the
// settings' strings, then run LibrarySource over an in-memory index of six files to check how it
// hands out pictures to two monitors in each monitor mode.
TTakenSeconds Day(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return static_cast<TTakenSeconds>(sys_days(year_month_day(year(y), month(m), day(d))).time_since_epoch().count()) *
         86400;
}

TEST(LibrarySource, TheSettingsFiltersAsTheIndexReadsThem) {
  TSaverSetting setting;
  setting.MinRating = 4;
  setting.TakenFrom = "2020-02-29";
  setting.TakenTo = "2020-03-01";
  setting.OnThisDay = 3;
  setting.ExcludeFolders = "Private; *.tmp ;";
  const TLibraryFilter filter = LibraryFilterOf(setting, Day(2026, 12, 14) + 3600);
  EXPECT_EQ(filter.MinRating, 4);
  EXPECT_EQ(filter.TakenFrom, Day(2020, 2, 29));
  // TakenTo "2020-03-01" becomes an exclusive bound at the start of 2 March.
  EXPECT_EQ(filter.TakenBefore, Day(2020, 3, 2)) << "the last day counts whole";
  EXPECT_EQ(filter.OnThisDay, 3);
  // The string is split on ';' and trimmed, and empty pieces are dropped: "Private; *.tmp ;" gives
  // two names.
  EXPECT_EQ(filter.ExcludeFolders, (std::vector<std::string>{"Private", "*.tmp"}));
  // Today is the local day: within a day of the moment, at its start.
  EXPECT_EQ(filter.Today % 86400, 0);
  EXPECT_LE(std::abs(filter.Today - Day(2026, 12, 14)), 86400);

  // Default settings give zero date bounds, no minimum rating and no exclusions.
  const TLibraryFilter none = LibraryFilterOf(TSaverSetting{}, 0);
  EXPECT_FALSE(none.TakenFrom || none.TakenBefore);
  EXPECT_EQ(none.MinRating, 0);
  EXPECT_TRUE(none.ExcludeFolders.empty());
}

TEST(LibrarySource, MonitorsShareTheRoundAsTheirModeSays) {
  const fs::path root = fs::temp_directory_path() /
                        ("plume-library-source-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(root);
  for (int n = 0; n < 6; ++n) std::ofstream(root / ("p" + std::to_string(n) + ".jpg")) << n;
  auto index = std::shared_ptr<LibraryIndex>(LibraryIndex::InMemory());
  WalkLibrary(*index, {TPictureEntry{root.string(), true}}, {});
  Random rng(3);

  LibrarySource each(index, {}, TMonitorMode::EachOwnPicture, 0, {}, rng);
  EXPECT_EQ(each.Count(), 1);
  std::set<std::string> round;
  int32_t current[2] = {-1, -1};
  // Three steps for each of two monitors make six draws; each must be new, so the monitors share
  // one round over the six pictures.
  for (int step = 0; step < 3; ++step)
    for (size_t show = 0; show < 2; ++show) {
      const std::optional<TSourcePicture> next = each.Next(show, current[show]);
      ASSERT_TRUE(next);
      current[show] = next->Index;
      EXPECT_TRUE(round.insert(next->File).second) << next->File << " twice in one round";
    }
  EXPECT_EQ(round.size(), 6u);
  EXPECT_TRUE(each.Previous(current[0]));

  LibrarySource same(index, {}, TMonitorMode::SamePicture, 0, {}, rng);
  for (int step = 0; step < 4; ++step) {
    // Both monitors pass -1 as their current picture, and in SamePicture mode they must still get
    // the same file.
    const std::optional<TSourcePicture> first = same.Next(0, -1), second = same.Next(1, -1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->File, second->File) << "every monitor shows the same picture";
  }
  TLibraryFilter nothing;
  // With a minimum rating of 5 and no ratings read, no picture passes, so Count is 0 and Next
  // returns nothing.
  nothing.MinRating = 5;  // no facts read: nothing has a rating
  LibrarySource empty(index, nothing, TMonitorMode::EachOwnPicture, 0, [] { return false; }, rng);
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.Next(0, -1));
  EXPECT_FALSE(empty.Filling());
  fs::remove_all(root);
}

}  // namespace
}  // namespace plume
