// What the fair shuffle costs the show when the picture list is long: the list's identity
// (taken again whenever the list grows), a new round's order, and keeping the round's state
// after a picture (one small file replaced in the state folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/saver/ShuffleRound.h"
#include "platform/StateFile.h"

namespace plume {
namespace {

std::vector<std::string> PictureNames(int64_t count) {
  std::vector<std::string> list;
  list.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i)
    list.push_back("/home/me/Pictures/" + std::to_string(2000 + i / 5000) + "/" + std::to_string(i % 12 + 1) +
                   "/IMG_" + std::to_string(100000 + i) + ".jpg");
  return list;
}

void BM_ListIdentity(benchmark::State& state) {
  const std::vector<std::string> list = PictureNames(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ListIdentity(list));
}
BENCHMARK(BM_ListIdentity)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_NewRoundOrder(benchmark::State& state) {
  uint64_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(ShuffleOrder(static_cast<int32_t>(state.range(0)), seed++, {3, 7}));
}
BENCHMARK(BM_NewRoundOrder)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_KeepRoundState(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "plume-shuffle-bench";
  setenv("XDG_STATE_HOME", folder.c_str(), 1);
  TShuffleState round{0x0123456789abcdefull, 100000, 42, {5, 9}, 0};
  for (auto _ : state) {
    ++round.Position;
    // As a draw keeps it: read under the file's lock, then replaced.
    const bool kept = UpdateStateFile("shuffle-bench.txt", 4096, [&round](const std::optional<std::string>& text) {
      benchmark::DoNotOptimize(text);
      return std::optional<std::string>(FormatShuffleState(round));
    });
    if (!kept) state.SkipWithError("not written");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeepRoundState)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace plume

BENCHMARK_MAIN();
