// Loading a large photograph for a full-HD control: the whole path (read, decode with
// DCT scaling, resample, prepare), the full-size decode beside it, and the resample alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/loader/JpegDecoder.h"
#include "core/loader/Prepare.h"
#include "core/loader/Resample.h"
#include "tests/core/loader/PictureFixtures.h"

namespace plume {
namespace {

// A photograph-like 6000 x 4000 picture: smooth gradients with fine grain, so it
// compresses to a realistic size (a flat picture would decode unrealistically fast).
const fixtures::Bytes& LargeJpeg() {
  static const fixtures::Bytes bytes = [] {
    uint32_t grain = 12345;
    const Bitmap picture = fixtures::Painted(6000, 4000, [&](int32_t x, int32_t y) {
      grain = grain * 1664525u + 1013904223u;
      const int n = static_cast<int>(grain >> 28) - 8;
      auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
      return RGB(clamp(x / 24 + n), clamp(y / 16 + n), clamp((x + y) / 40 + n));
    });
    return fixtures::EncodeJpeg(picture, 90);
  }();
  return bytes;
}

const std::string& LargeJpegFile() {
  static const std::string path = [] {
    const auto p = std::filesystem::temp_directory_path() / ("loader-bench-" + std::to_string(::getpid()) + ".jpg");
    fixtures::WriteFile(p.string(), LargeJpeg());
    return p.string();
  }();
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
