// Cost of one frame at 1920 x 1080 per style, beside a plain copy of the whole frame; and
// one frame of the held picture's pan and zoom, moving on a little every iteration.
// Each benchmark iteration draws the next progress value of a run 1..99, so restoring
// what the previous frame wrote is part of the measured cost, as in a real transition.
#include <benchmark/benchmark.h>

#include "core/engine/Blit.h"
#include "core/engine/DrawFrame.h"
#include "core/engine/PanZoom.h"
#include "core/engine/SamplePictures.h"

namespace plume {
namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

const Bitmap& OldPicture() {
  static const Bitmap b = MakeSamplePicture(kWidth, kHeight, 0);
  return b;
}
const Bitmap& NewPicture() {
  static const Bitmap b = MakeSamplePicture(kWidth, kHeight, 1);
  return b;
}

void BM_WholeFrameCopy(benchmark::State& state) {
  Bitmap screen(kWidth, kHeight);
  for (auto _ : state) {
    CopySameRect(screen, OldPicture(), screen.Bounds());
    benchmark::DoNotOptimize(screen.Row(0));
  }
}
BENCHMARK(BM_WholeFrameCopy)->Unit(benchmark::kMillisecond);

void BM_DrawFrame(benchmark::State& state) {
  const int style = static_cast<int>(state.range(0));
  Random rng(1);
  Bitmap screen = OldPicture();
  FrameComposer composer(screen, OldPicture(), NewPicture(), rng);
  int progress = 1;
  for (auto _ : state) {
    composer.DrawFrame(style, progress, 4, nullptr);
    progress = progress % 99 + 1;
  }
  state.SetLabel(style < kStyleCount ? kStyleTable[static_cast<size_t>(style)].Name : "not a style");
}
BENCHMARK(BM_DrawFrame)->DenseRange(0, kStyleCount - 1)->Arg(200)->Unit(benchmark::kMillisecond);

// The fixed part of every frame: restoring a whole picture and drawing the end step at 100.
void BM_FrameAtFullProgress(benchmark::State& state) {
  Random rng(1);
  Bitmap screen = OldPicture();
  FrameComposer composer(screen, OldPicture(), NewPicture(), rng);
  for (auto _ : state) composer.DrawFrame(5, 100, 4, nullptr);
}
BENCHMARK(BM_FrameAtFullProgress)->Unit(benchmark::kMillisecond);

void BM_PanZoomFrame(benchmark::State& state) {
  Bitmap screen(kWidth, kHeight);
  TPanZoomScratch scratch;
  uint32_t t = 0;
  for (auto _ : state) {
    DrawPanZoom(screen, NewPicture(), PanZoomViewAt(kWidth, kHeight, TPanCorner::BottomRight, t), scratch);
    benchmark::DoNotOptimize(screen.Row(0));
    t = (t + kPanZoomOne / 100) % kPanZoomOne;
  }
}
BENCHMARK(BM_PanZoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plume
