#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/engine/Blit.h"
#include "core/engine/DrawFrame.h"
#include "core/engine/SamplePictures.h"
#include "tools/plumescreen-render/Commands.h"
#include "tools/plumescreen-render/Inputs.h"

namespace plume::render {

namespace {

// Processor time of this thread: on a shared machine, waiting for a processor is not
// part of a frame's cost. Windows counts a thread's time in scheduler ticks (about 16 ms),
// far coarser than a frame, so there the figures are wall-clock time.
#ifdef _WIN32
using Clock = std::chrono::steady_clock;
#else
struct Clock {
  using duration = std::chrono::nanoseconds;
  static std::chrono::nanoseconds now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
  }
};
#endif

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Median time of one frame over progress 1..99, after one untimed warm-up run. With
// `each`, every frame's time is printed too: a style's cost can depend on its progress.
double TimeStyle(int style, const Bitmap& oldPicture, const Bitmap& newPicture, int step, bool each) {
  Random rng(1);
  Bitmap screen = oldPicture;
  FrameComposer composer(screen, oldPicture, newPicture, rng);
  for (int p = 1; p <= 99; ++p) composer.DrawFrame(style, p, step, nullptr);
  std::vector<double> times;
  times.reserve(99);
  for (int p = 1; p <= 99; ++p) {
    const auto t0 = Clock::now();
    composer.DrawFrame(style, p, step, nullptr);
    times.push_back(Milliseconds(Clock::now() - t0));
    if (each) std::printf("progress %d ms_per_frame %.3f\n", p, times.back());
  }
  return Median(times);
}

double TimeWholeCopy(const Bitmap& oldPicture) {
  Bitmap screen(oldPicture.Width(), oldPicture.Height());
  CopySameRect(screen, oldPicture, oldPicture.Bounds());
  std::vector<double> times;
  for (int i = 0; i < 99; ++i) {
    const auto t0 = Clock::now();
    CopySameRect(screen, oldPicture, oldPicture.Bounds());
    times.push_back(Milliseconds(Clock::now() - t0));
  }
  return Median(times);
}

// A plain memcpy of a 32-bit frame of the size, the floor any frame drawn in the display's
// own layout is measured against.
double TimeMemcpy32(int32_t width, int32_t height) {
  const size_t bytes = 4 * static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes, 0);
  std::vector<double> times;
  std::memcpy(to.data(), from.data(), bytes);
  for (int i = 0; i < 99; ++i) {
    const auto t0 = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    times.push_back(Milliseconds(Clock::now() - t0));
  }
  // Keeps the copies from being optimised away.
  if (to[bytes / 2] != 0x5A) std::printf("memcpy failed\n");
  return Median(times);
}

}  // namespace

int RunBenchCommand(const Options& options) {
  std::string error;
  const auto style = options.Integer("--style", 0, 255, std::nullopt, error);
  const auto width = options.Integer("--width", 1, 16384, 1920, error);
  const auto height = options.Integer("--height", 1, 16384, 1080, error);
  const auto step = options.Integer("--step", 0, 65535, 4, error);
  if (!error.empty()) return Fail(error);
  const Bitmap oldPicture = MakeSamplePicture(static_cast<int32_t>(*width), static_cast<int32_t>(*height), 0);
  const Bitmap newPicture = MakeSamplePicture(static_cast<int32_t>(*width), static_cast<int32_t>(*height), 1);
  const int stepValue = std::clamp(static_cast<int>(*step), 1, 100);

  std::printf("copy ms_per_frame %.3f\n", TimeWholeCopy(oldPicture));
  const double memcpy32 = TimeMemcpy32(static_cast<int32_t>(*width), static_cast<int32_t>(*height));
  std::printf("memcpy32 ms_per_frame %.3f\n", memcpy32);
  const bool each = style.has_value() && options.Has("--each");
  const int first = style ? static_cast<int>(*style) : 0;
  const int last = style ? static_cast<int>(*style) : kStyleCount - 1;
  for (int s = first; s <= last; ++s) {
    const double ms = TimeStyle(s, oldPicture, newPicture, stepValue, each);
    std::printf("style %d ms_per_frame %.3f memcpy32_times %.2f\n", s, ms, memcpy32 > 0 ? ms / memcpy32 : 0.0);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace plume::render
