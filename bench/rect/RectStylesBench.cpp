// One frame of each rectangle and pixel style at full-HD and 4K sizes, as the surface
// draws it: restore what the previous frame wrote, compose the style, run the end step.
// Each iteration is a whole forward run (progress 4, 8, ..., 100); the "median_ms" counter
// is the median time of a single frame across all frames drawn, in processor time of the
// benchmark's thread, so a busy machine inflates it less than wall-clock time.
//   rect_styles_bench --benchmark_filter=BM_StyleFrame/style:5/
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/engine/Blit.h"
#include "core/engine/DrawFrame.h"
#include "core/engine/StyleTable.h"
#include "core/engine/region/Region.h"
#include "bench/NoisePicture.h"

namespace plume {
namespace {

double ThreadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}


void BM_StyleFrame(benchmark::State& state) {
  const int style = static_cast<int>(state.range(0));
  const auto w = static_cast<int32_t>(state.range(1)), h = static_cast<int32_t>(state.range(2));
  static Bitmap old, pic;
  if (old.Width() != w || old.Height() != h) {
    old = bench::NoisePicture(w, h, 1);
    pic = bench::NoisePicture(w, h, 2);
  }
  Bitmap screen = old;
  Random rng(7);
  FrameComposer composer(screen, old, pic, rng);
  composer.DrawFrame(style, 100, 4, nullptr);  // start as after a finished run

  std::vector<double> frameMs;
  frameMs.reserve(4096);
  for (auto _ : state) {
    for (int p = 0; p <= 100; p += 4) {
      const double t0 = ThreadMs();
      composer.DrawFrame(style, p, 4, nullptr);
      frameMs.push_back(ThreadMs() - t0);
    }
    benchmark::DoNotOptimize(screen.Row(0));
  }
  std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
  state.SetLabel(FindStyle(style)->Name);
}

// The style's own work alone: composition and end step over a screen that already holds
// the old display, without restoring what the previous frame wrote. The difference from
// BM_StyleFrame is the cost of the restore.
void BM_StyleComposeOnly(benchmark::State& state) {
  const int style = static_cast<int>(state.range(0));
  const auto w = static_cast<int32_t>(state.range(1)), h = static_cast<int32_t>(state.range(2));
  const Bitmap old = bench::NoisePicture(w, h, 1), pic = bench::NoisePicture(w, h, 2);
  Bitmap screen = old;
  Random rng(7);
  Region rgn;
  std::vector<double> frameMs;
  frameMs.reserve(4096);
  for (auto _ : state) {
    for (int p = 4; p < 100; p += 4) {
      const double t0 = ThreadMs();
      FrameContext ctx{screen, old, pic, rng, rgn, nullptr};
      ctx.Style = style;
      ctx.Progress = p;
      const FrameQuantities q = ComputeFrameQuantities(w, h, p, 4);
      ctx.W = q.W, ctx.H = q.H, ctx.h = q.h, ctx.v = q.v, ctx.N = q.N;
      ctx.D = ctx.S = screen.Bounds();
      if (style <= 57) {
        ComposeRectangleStyle(ctx);
        StretchCopy(screen, ctx.D, pic, ctx.S);
      } else {
        ComposePixelStyle(ctx);
      }
      frameMs.push_back(ThreadMs() - t0);
    }
    benchmark::DoNotOptimize(screen.Row(0));
  }
  std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
  state.SetLabel(FindStyle(style)->Name);
}

void Styles(benchmark::internal::Benchmark* b) {
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    for (int s = 1; s <= 57; ++s) b->Args({s, w, h});
    for (int s = 118; s <= 122; ++s) b->Args({s, w, h});
  }
}

BENCHMARK(BM_StyleFrame)->Apply(Styles)->ArgNames({"style", "w", "h"})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleComposeOnly)->Apply(Styles)->ArgNames({"style", "w", "h"})->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plume

BENCHMARK_MAIN();
