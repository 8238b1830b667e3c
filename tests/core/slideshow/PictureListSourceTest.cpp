// The picture list as a picture source: its order both ways round, an empty list, a list that
// grows, and the monitors' sharing and shuffled rounds, which it draws through.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/saver/PictureListSource.h"

namespace plume {
namespace {

std::optional<std::string> FileOf(const std::optional<TSourcePicture>& picture) {
  if (!picture) return std::nullopt;
  return picture->File;
}

TEST(PictureListSource, StepsThroughTheListWrappingAtBothEnds) {
  TStringList list = {"a", "b", "c"};
  PictureListSource source(list, TMonitorMode::EachOwnPicture, false);
  struct Case {
    int32_t current;
    std::optional<std::string> next, previous;
  };
  const std::vector<Case> cases = {
      {-1, "a", "c"},  // before the first picture
      {0, "b", "c"},
      {1, "c", "a"},
      {2, "a", "b"},
  };
  EXPECT_EQ(source.Count(), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    // Alone, the show's next picture is the one after its own.
    PictureListSource alone(list, TMonitorMode::EachOwnPicture, false);
    EXPECT_EQ(FileOf(alone.Next(0, c.current)), c.next);
    EXPECT_EQ(FileOf(source.Previous(c.current)), c.previous);
  }
  EXPECT_EQ(source.Next(0, 2), (TSourcePicture{0, "a"})) << "the index comes with the file";

  list.push_back("d");
  EXPECT_EQ(source.Count(), 4) << "a list that grows is seen at once";
  EXPECT_EQ(FileOf(source.Previous(0)), "d");

  list.clear();
  EXPECT_EQ(source.Count(), 0);
  EXPECT_EQ(source.Next(0, -1), std::nullopt);
  EXPECT_EQ(source.Previous(-1), std::nullopt);
  EXPECT_FALSE(source.Filling());
}

// Shows sharing one source: in list order they take consecutive entries, or all the same
// one; a show that ends frees its picture.
TEST(PictureListSource, ShowsSharingItTakePicturesAsTheirModeSays) {
  const TStringList list = {"a", "b", "c"};
  struct Case {
    TMonitorMode mode;
    std::vector<std::string> firstShow, secondShow;  // alternating draws
  };
  const std::vector<Case> cases = {
      {TMonitorMode::EachOwnPicture, {"a", "c", "b"}, {"b", "a", "c"}},
      {TMonitorMode::SamePicture, {"a", "b", "c"}, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PictureListSource source(list, c.mode, false);
    int32_t current[2] = {-1, -1};
    for (size_t i = 0; i < c.firstShow.size(); ++i) {
      for (size_t show : {0u, 1u}) {
        const std::optional<TSourcePicture> next = source.Next(show, current[show]);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->File, (show == 0 ? c.firstShow : c.secondShow)[i]) << "draw " << i << " of show " << show;
        current[show] = next->Index;
      }
    }
  }
}

// Shuffled, two shows together see every picture once per round, never one twice in a row.
TEST(PictureListSource, ShuffledRoundsCoverTheListForEveryShowTogether) {
  constexpr int32_t kCount = 7;
  TStringList list;
  for (int32_t i = 0; i < kCount; ++i) list.push_back("p" + std::to_string(i));
  Random rng(3);
  PictureListSource source(list, TMonitorMode::EachOwnPicture, true, TListFilling::Fixed, rng);
  int32_t current[2] = {-1, -1};
  std::vector<std::string> drawn;
  for (int i = 0; i < 4 * kCount; ++i) {
    const size_t show = static_cast<size_t>(i % 2);
    const std::optional<TSourcePicture> next = source.Next(show, current[show]);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->File, list[static_cast<size_t>(next->Index)]);
    EXPECT_NE(next->Index, current[show]) << "draw " << i;
    current[show] = next->Index;
    drawn.push_back(next->File);
    if (drawn.size() % kCount == 0) {
      EXPECT_EQ(std::set<std::string>(drawn.end() - kCount, drawn.end()).size(), size_t{kCount}) << "round " << i / kCount;
    }
  }
}

}  // namespace
}  // namespace plume
