// Loading a large photograph for a full-HD control: the whole path (read, decode with
// DCT scaling, resample, prepare), the full-size decode beside it, and the resample alone;
// a portrait with and without the blurred fill of its bars, and the fill alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/loader/BlurFill.h"
#include "core/loader/JpegDecoder.h"
#include "core/loader/Prepare.h"
#include "core/loader/Resample.h"
#include "tests/core/loader/PictureFixtures.h"

namespace plume {
namespace {

// A photograph-like 6000 x 4000 picture: smooth gradients with fine grain, so it
// compresses to a realistic size (a flat picture would decode unrealistically fast).
fixtures::Bytes PhotoLikeJpeg(int32_t width, int32_t height) {
  uint32_t grain = 12345;
  const Bitmap picture = fixtures::Painted(width, height, [&](int32_t x, int32_t y) {
    grain = grain * 1664525u + 1013904223u;
    const int n = static_cast<int>(grain >> 28) - 8;
    auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return RGB(clamp(x / 24 + n), clamp(y / 16 + n), clamp((x + y) / 40 + n));
  });
  return fixtures::EncodeJpeg(picture, 90);
}

const fixtures::Bytes& LargeJpeg() {
  static const fixtures::Bytes bytes = PhotoLikeJpeg(6000, 4000);
  return bytes;
}

// The same as a portrait (4000 x 6000): fitted to 720 x 1080, it leaves bars at the sides.
const fixtures::Bytes& LargePortraitJpeg() {
  static const fixtures::Bytes bytes = PhotoLikeJpeg(4000, 6000);
  return bytes;
}

std::string WrittenFile(const fixtures::Bytes& bytes, const char* name) {
  const auto p = std::filesystem::temp_directory_path() / ("loader-bench-" + std::to_string(::getpid()) + name);
  fixtures::WriteFile(p.string(), bytes);
  return p.string();
}

const std::string& LargeJpegFile() {
  static const std::string path = WrittenFile(LargeJpeg(), ".jpg");
  return path;
}

const std::string& LargePortraitJpegFile() {
  static const std::string path = WrittenFile(LargePortraitJpeg(), "-portrait.jpg");
  return path;
}

void BM_LoadAndPrepare6000x4000For1920x1080(benchmark::State& state) {
  TPrepareFields fields;
  fields.Width = 1920;
  fields.Height = 1080;
  Random gen;
  const std::string& path = LargeJpegFile();
  state.counters["file_mb"] = static_cast<double>(LargeJpeg().size()) / 1e6;
  for (auto _ : state) {
    TPrepareState prepState;
    Bitmap result = LoadAndPrepare(path, fields, prepState, gen);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_LoadAndPrepare6000x4000For1920x1080)->Unit(benchmark::kMillisecond)->MinTime(2);

// A 24-megapixel portrait for a full-HD control, its bars in the colour (argument 0) or
// filled with the blurred picture (argument 1): the goal is 60 ms with the fill. The
// preparing state is kept from picture to picture as in a show: the copy that the first
// picture leaves as the last one (with the fill, only the first does) is not counted.
void BM_LoadAndPreparePortrait4000x6000For1920x1080(benchmark::State& state) {
  TPrepareFields fields;
  fields.Width = 1920;
  fields.Height = 1080;
  fields.BackMode = state.range(0) != 0 ? TBackMode::Blur : TBackMode::Color;
  Random gen;
  const std::string& path = LargePortraitJpegFile();
  TPrepareState prepState;
  for (auto _ : state) {
    Bitmap result = LoadAndPrepare(path, fields, prepState, gen);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_LoadAndPreparePortrait4000x6000For1920x1080)->ArgName("blur_fill")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// The fill alone: the blurred bars beside a fitted 720 x 1080 portrait.
void BM_BlurFill720x1080In1920x1080(benchmark::State& state) {
  const Bitmap picture = fixtures::Painted(720, 1080, [](int32_t x, int32_t y) { return RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 3); });
  Bitmap canvas(1920, 1080);
  const TRect keep{600, 0, 1320, 1080};
  for (auto _ : state) {
    PaintBlurFill(canvas, picture, keep);
    benchmark::DoNotOptimize(canvas);
  }
}
BENCHMARK(BM_BlurFill720x1080In1920x1080)->Unit(benchmark::kMillisecond);

void BM_FullSizeDecode6000x4000(benchmark::State& state) {
  const auto& bytes = LargeJpeg();
  for (auto _ : state) {
    TDecoded d = DecodeJpeg(bytes, {});
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_FullSizeDecode6000x4000)->Unit(benchmark::kMillisecond)->MinTime(2);

// The decode alone at the DCT scale the full path picks (3/8, 2250 x 1500), no resample.
void BM_ScaledDecode6000x4000At3of8(benchmark::State& state) {
  const auto& bytes = LargeJpeg();
  const ShrinkTarget shrink = [](int32_t, int32_t) { return std::optional<TSize>(TSize{2250, 1500}); };
  for (auto _ : state) {
    TDecoded d = DecodeJpeg(bytes, shrink);
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_ScaledDecode6000x4000At3of8)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Resample2250x1500To1620x1080(benchmark::State& state) {
  const Bitmap src = fixtures::Painted(2250, 1500, [](int32_t x, int32_t y) { return RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 3); });
  for (auto _ : state) {
    Bitmap out = Resample(src, 1620, 1080);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Resample2250x1500To1620x1080)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plume

BENCHMARK_MAIN();
