// One frame of each region style at full-HD and 4K: build the frame's region and paint the
// incoming picture through it, on one core. Each iteration draws the frames at progress
// 1, 2, ..., 99; the "median_ms" counter is the median single-frame processor time over all
// frames drawn, "max_ms" the slowest frame. BM_RegionStyleBuild times the region alone;
// BM_RegionStyleDrawFrame times the whole frame as the surface draws it (restoring the
// previous frame's area from the old display, composing, the end step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/engine/DrawFrame.h"
#include "core/engine/FrameContext.h"
#include "core/engine/region/Region.h"
#include "core/engine/region/RegionStyleTable.h"
#include "tests/core/region/FrameFixture.h"
#include "bench/NoisePicture.h"

namespace plume {
namespace {


struct Pictures {
  Bitmap old, pic;
};

const Pictures& PicturesOf(int32_t w, int32_t h) {
  static Pictures hd{bench::NoisePicture(1920, 1080, 1), bench::NoisePicture(1920, 1080, 2)};
  static Pictures uhd{bench::NoisePicture(3840, 2160, 1), bench::NoisePicture(3840, 2160, 2)};
  return w == 1920 ? hd : uhd;
}

// Processor time of this thread: the machine is shared, and a frame is judged by the time
// it costs one core, not by how long it waited for one.
double ThreadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// paint = false times the region building alone.
void RunFrames(benchmark::State& state, bool paint) {
  const int style = static_cast<int>(state.range(0));
  const auto w = static_cast<int32_t>(state.range(1)), h = static_cast<int32_t>(state.range(2));
  const Pictures& pictures = PicturesOf(w, h);
  Bitmap screen = pictures.old;
  Random rng(7);
  Region rgn;

  std::vector<double> frameMs;
  frameMs.reserve(99 * 64);
  for (auto _ : state) {
    for (int p = 1; p <= 99; ++p) {
      const double t0 = ThreadMs();
      FrameContext ctx{screen, pictures.old, pictures.pic, rng, rgn, nullptr};
      ctx.Style = style;
      testing::SetFrameQuantities(ctx, w, h, p, 4);
      ComposeRegionStyle(ctx);
      if (paint) PaintThroughRegion(ctx);
      benchmark::DoNotOptimize(screen.Row(0));
      frameMs.push_back(ThreadMs() - t0);
    }
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
  state.counters["max_ms"] = frameMs.back();
  state.counters["boxes_last"] = static_cast<double>(rgn.BoxCount());
}

void BM_RegionStyleFrame(benchmark::State& state) { RunFrames(state, true); }

void BM_RegionStyleDrawFrame(benchmark::State& state) {
  const int style = static_cast<int>(state.range(0));
  const auto w = static_cast<int32_t>(state.range(1)), h = static_cast<int32_t>(state.range(2));
  const Pictures& pictures = PicturesOf(w, h);
  Bitmap screen = pictures.old;
  Random rng(7);
  FrameComposer composer(screen, pictures.old, pictures.pic, rng);
  std::vector<double> frameMs;
  frameMs.reserve(99 * 64);
  for (auto _ : state) {
    for (int p = 1; p <= 99; ++p) {
      const double t0 = ThreadMs();
      composer.DrawFrame(style, p, 4, nullptr);
      frameMs.push_back(ThreadMs() - t0);
    }
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
  state.counters["max_ms"] = frameMs.back();
}
void BM_RegionStyleBuild(benchmark::State& state) { RunFrames(state, false); }

// For scale: copying the whole picture once, row by row, on the same machine at the same
// time. A region frame near its end copies almost this much.
void BM_WholePictureCopy(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  const Pictures& pictures = PicturesOf(w, h);
  Bitmap screen = pictures.old;
  std::vector<double> frameMs;
  for (auto _ : state) {
    const double t0 = ThreadMs();
    for (int32_t y = 0; y < h; ++y) std::memcpy(screen.Row(y), pictures.pic.Row(y), kPixelBytes * static_cast<size_t>(w));
    benchmark::DoNotOptimize(screen.Row(0));
    frameMs.push_back(ThreadMs() - t0);
  }
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
}
BENCHMARK(BM_WholePictureCopy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void AllRegionStyles(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
    for (int style = kFirstRegionStyle; style <= kLastRegionStyle; ++style)
      if (IsRegionStyle(style)) b->Args({style, w, h});
}

BENCHMARK(BM_RegionStyleFrame)->Apply(AllRegionStyles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RegionStyleDrawFrame)->Apply(AllRegionStyles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RegionStyleBuild)->Apply(AllRegionStyles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace plume

BENCHMARK_MAIN();
