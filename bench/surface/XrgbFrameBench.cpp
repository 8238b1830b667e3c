// What putting a whole frame into a window's 32-bit image costs: a copy of the engine's
// 32-bit rows, at 1920x1080 and 3840x2160. "Warm" copies the same frame again and again; "Cold" first pushes both images out of the caches, as the 30 ms between
// two frames of a show does, which is what a frame of the running saver pays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/engine/SamplePictures.h"
#include "core/surface/XrgbRows.h"

namespace plume {
namespace {

// Touches more memory than the caches hold.
void EvictCaches() {
  static std::vector<uint8_t> junk(64u << 20, 1);
  for (size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<uint8_t>(junk[i] + 1);
  benchmark::DoNotOptimize(junk.data());
}

void CopyFrame(benchmark::State& state, bool cold) {
  const auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  const Bitmap frame = MakeSamplePicture(width, height, 0);
  const size_t stride = 4 * static_cast<size_t>(width);
  std::vector<uint8_t> window(stride * static_cast<size_t>(height));
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      EvictCaches();
      state.ResumeTiming();
    }
    CopyToXrgb(window.data(), stride, frame, 0, 0, width, height);
    benchmark::DoNotOptimize(window.data());
  }
}

void BM_CopyFrameWarm(benchmark::State& state) { CopyFrame(state, false); }
void BM_CopyFrameCold(benchmark::State& state) { CopyFrame(state, true); }
BENCHMARK(BM_CopyFrameWarm)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFrameCold)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plume
