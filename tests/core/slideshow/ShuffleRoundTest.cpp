// The fair shuffle: every picture once per round, none twice in a row, the round kept across
// restarts and begun anew for another list; a kept state that is cut short or garbled is no
// state.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "core/saver/ShowMonitors.h"
#include "core/saver/ShuffleRound.h"

namespace plume {
namespace {

// A state file in memory, as the session's keeper writes the one in the state folder.
struct MemoryKeeper {
  std::optional<std::string> file;
  uint64_t identity = 1;
  TRoundKeeper Keeper() {
    TRoundKeeper k;
    k.listIdentity = [this] { return identity; };
    k.exchange = [this](const TRoundTurn& turn) {
      if (const std::optional<std::string> next = turn(file)) file = next;
    };
    return k;
  }
};

TEST(ShuffleRound, EveryPictureOncePerRoundKeptAcrossRestartsAndNewForAnotherList) {
  constexpr int32_t kCount = 50;
  Random rng(11);
  MemoryKeeper kept;
  // Ten rounds of fifty, with a restart (a new choice over the same kept file) every 25
  // pictures, at round boundaries and within rounds: each picture exactly ten times, each
  // round all fifty, never one twice in a row.
  std::map<int32_t, int> times;
  std::vector<int32_t> shown;
  std::unique_ptr<TPictureChoice> choice;
  int32_t current = -1;
  for (int i = 0; i < 10 * kCount; ++i) {
    if (i % 25 == 0) {
      choice = std::make_unique<TPictureChoice>(TMonitorMode::EachOwnPicture);
      choice->KeepRoundIn(kept.Keeper());
    }
    current = choice->Next(0, current, kCount, true, rng);
    ASSERT_GE(current, 0);
    if (!shown.empty()) {
      EXPECT_NE(current, shown.back()) << "twice in a row at " << i;
    }
    shown.push_back(current);
    ++times[current];
    if (shown.size() % kCount == 0) {
      EXPECT_EQ(std::set<int32_t>(shown.end() - kCount, shown.end()).size(), size_t{kCount}) << "round " << i / kCount;
    }
  }
  ASSERT_EQ(times.size(), size_t{kCount});
  for (const auto& [picture, n] : times) EXPECT_EQ(n, 10) << "picture " << picture;

  // Two monitors draw from the same round: together, each picture once per round.
  {
    TPictureChoice two(TMonitorMode::EachOwnPicture);
    std::vector<int32_t> onScreen(2, -1);
    std::map<int32_t, int> both;
    for (int i = 0; i < 2 * kCount; ++i) {
      const size_t show = static_cast<size_t>(i % 2);
      const int32_t before = onScreen[show];
      onScreen[show] = two.Next(show, onScreen[show], kCount, true, rng);
      EXPECT_NE(onScreen[show], before);
      EXPECT_NE(onScreen[0], onScreen[1]);
      ++both[onScreen[show]];
    }
    for (const auto& [picture, n] : both) EXPECT_EQ(n, 2) << "picture " << picture;
  }

  // Two copies of the saver (a daemon's, one per monitor) sharing the kept round take turns
  // with it: together, each picture once per round.
  {
    TPictureChoice left(TMonitorMode::EachOwnPicture), right(TMonitorMode::EachOwnPicture);
    left.KeepRoundIn(kept.Keeper());
    right.KeepRoundIn(kept.Keeper());
    kept.file = FormatShuffleState(TShuffleState{kept.identity, kCount, 99, {}, kCount});  // a round just ended
    int32_t a = -1, b = -1;
    std::set<int32_t> round;
    for (int i = 0; i < kCount / 2; ++i) {
      round.insert(a = left.Next(0, a, kCount, true, rng));
      round.insert(b = right.Next(0, b, kCount, true, rng));
    }
    EXPECT_EQ(round.size(), size_t{kCount});
  }

  // Another list (the same length, other entries): the kept round is not taken up.
  const std::optional<TShuffleState> before = ParseShuffleState(*kept.file);
  ASSERT_TRUE(before);
  kept.identity = 2;
  TPictureChoice changed(TMonitorMode::EachOwnPicture);
  changed.KeepRoundIn(kept.Keeper());
  changed.Next(0, -1, kCount, true, rng);
  const std::optional<TShuffleState> after = ParseShuffleState(*kept.file);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->ListHash, 2u);
  EXPECT_EQ(after->Position, 1);
  EXPECT_NE(after->Seed, before->Seed);

  // A file cut short anywhere, or garbled, reads as none: a new round, no crash.
  const std::string whole = FormatShuffleState(*after);
  EXPECT_EQ(ParseShuffleState(whole), after);
  for (size_t n = 0; n < whole.size(); ++n) EXPECT_FALSE(ParseShuffleState(whole.substr(0, n))) << n;
  for (const char* bad : {"\xff\xfe garbage", "plumesaver shuffle 1\nlist zz\n", ""}) {
    kept.file = bad;
    TPictureChoice fresh(TMonitorMode::EachOwnPicture);
    fresh.KeepRoundIn(kept.Keeper());
    EXPECT_GE(fresh.Next(0, -1, kCount, true, rng), 0);
    EXPECT_EQ(ParseShuffleState(*kept.file)->Position, 1);
  }
  // The lists' identity tells order and splits apart.
  EXPECT_NE(ListIdentity({"a", "b"}), ListIdentity({"b", "a"}));
  EXPECT_NE(ListIdentity({"ab", "c"}), ListIdentity({"a", "bc"}));
}

}  // namespace
}  // namespace plume
