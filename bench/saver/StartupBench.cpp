// Time from starting the saver to its first frame on screen, with a 1920x1080 picture on a
// 1920x1080 private X server. The first tick of the show falls 100 ms after the window is
// made, so that much of the time is the show's own pacing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/core/saver/e2e/TestBed.h"

namespace plume::e2e {
namespace {

constexpr int kW = 1920, kH = 1080;
constexpr Rgb kPictureColour = 0xC08040;

// CPU time (user + system) the process has used so far, in milliseconds.
double CpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double utime = 0, stime = 0;
  fields >> utime >> stime;
  return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One start per iteration: manual time from spawning the process to the centre pixel
// showing the picture (style 0 paints the whole picture in its first frame).
// Argument: 0 a BMP picture, 1 a JPEG picture, 2 no picture at all (the window alone,
// painted in the background colour), to tell the program's start from the picture's cost.
void BM_StartToFirstFrame(benchmark::State& state) {
  const bool jpeg = state.range(0) == 1;
  const bool windowOnly = state.range(0) == 2;
  if (SaverRuntime().empty() || !ToolsPresent()) {
    state.SkipWithError("the saver or Xvfb is missing");
    return;
  }
  XServer x(kW, kH);
  SaverFolder folder;
  std::string picture = folder.AddPicture("big.bmp", kW, kH, kPictureColour);
  if (jpeg) {
    const std::string jpg = folder.Dir() + "/pics/big.jpg";
    if (std::system(("convert '" + picture + "' -quality 90 '" + jpg + "'").c_str()) != 0) {
      state.SkipWithError("ImageMagick convert is missing");
      return;
    }
    std::filesystem::remove(picture);
    picture = jpg;
  }
  // The background colour is the picture's, in the settings' 0x00BBGGRR layout.
  const std::string background = std::to_string(((kPictureColour & 0xFF) << 16) | (kPictureColour & 0xFF00) |
                                                ((kPictureColour >> 16) & 0xFF));
  folder.WriteSettings({{"Set", {{"ImageInterval", "60"}, {"EffectSpeed2", "1"}, {"PlayMusic", "0"},
                                 {"BackgroundColor", windowOnly ? background : "0"}}}},
                       windowOnly ? std::vector<std::string>{} : std::vector<std::string>{picture});
  double cpuTotal = 0;
  for (auto _ : state) {
    // The screen starts black; wait for the previous run's window to be gone.
    WaitUntil([&] { return (x.Pixel(kW / 2, kH / 2) & 0xFFFFFF) == 0; }, milliseconds(3000));
    const auto start = Clock::now();
    SaverProcess saver(folder, x, {"/s"});
    const bool shown = WaitUntil(
        [&] {
          const Rgb c = x.Pixel(kW / 2, kH / 2);
          return std::abs(static_cast<int>(c >> 16) - 0xC0) < 24 && std::abs(static_cast<int>((c >> 8) & 0xFF) - 0x80) < 24;
        },
        milliseconds(5000));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!shown) {
      state.SkipWithError("the picture never appeared");
      return;
    }
    state.SetIterationTime(seconds);
    cpuTotal += CpuMs(saver.Pid());
  }
  state.counters["saver_cpu_ms"] = benchmark::Counter(cpuTotal / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartToFirstFrame)->ArgName("jpeg")->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The same start on K monitors (K X screens of 1920x1080, each its own slide show): time to
// the JPEG picture on every monitor. The two-monitor start should stay within 1.3 times
// the one-monitor start.
void BM_StartOnEveryMonitor(benchmark::State& state) {
  const int monitors = static_cast<int>(state.range(0));
  if (SaverRuntime().empty() || !ToolsPresent()) {
    state.SkipWithError("the saver or Xvfb is missing");
    return;
  }
  XServer x(kW, kH, monitors > 1 ? kW : 0, monitors > 1 ? kH : 0);
  SaverFolder folder;
  const std::string bmp = folder.AddPicture("big.bmp", kW, kH, kPictureColour);
  const std::string jpg = folder.Dir() + "/pics/big.jpg";
  if (std::system(("convert '" + bmp + "' -quality 90 '" + jpg + "'").c_str()) != 0) {
    state.SkipWithError("ImageMagick convert is missing");
    return;
  }
  std::filesystem::remove(bmp);
  // One picture: every monitor shows it.
  folder.WriteSettings({{"Set", {{"ImageInterval", "60"}, {"EffectSpeed2", "1"}, {"PlayMusic", "0"}}}}, {jpg});
  const auto showsPicture = [&](int screen) {
    const Rgb c = x.Pixel(kW / 2, kH / 2, screen);
    return std::abs(static_cast<int>(c >> 16) - 0xC0) < 24 && std::abs(static_cast<int>((c >> 8) & 0xFF) - 0x80) < 24;
  };
  for (auto _ : state) {
    WaitUntil([&] { return (x.Pixel(kW / 2, kH / 2, 0) & 0xFFFFFF) == 0; }, milliseconds(3000));
    const auto start = Clock::now();
    SaverProcess saver(folder, x, {"/s"});
    const bool shown = WaitUntil(
        [&] {
          for (int screen = 0; screen < monitors; ++screen)
            if (!showsPicture(screen)) return false;
          return true;
        },
        milliseconds(8000));
    if (!shown) {
      state.SkipWithError("the picture never appeared on every monitor");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_StartOnEveryMonitor)->ArgName("monitors")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace plume::e2e

BENCHMARK_MAIN();
