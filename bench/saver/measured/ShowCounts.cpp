/*
 * Lets the show benchmarks read the show's counters and fix the transition style, both through
 * environment variables. WatchShowCounts attaches one shared observer to each surface the session
 * makes. On each completed transition or closed surface, that observer stores the surface's
 * counters and rewrites the count file with one combined line. ChooseBenchStyle narrows the
 * enabled styles to one.
 */
#include "bench/saver/measured/ShowCounts.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <string>

#include "core/saver/SaverSession.h"
#include "core/settings/SaverSetting.h"
#include "core/surface/ShowObserver.h"
#include "core/surface/Surface.h"

namespace plume::bench {
namespace {

// The line the show benchmarks read (bench/saver/show-counts.sh): the counts of every
// monitor's slide show together, where a transition is one completed on every monitor.
class CountFileWriter final : public ShowObserver {
 public:
  explicit CountFileWriter(std::string path) : path_(std::move(path)) {}
  void TransitionCompleted(const Surface& surface) override { Write(surface); }
  void SurfaceClosed(const Surface& surface) override { Write(surface); }

 private:
  struct Counts {
    unsigned long long frames = 0, transitions = 0;
    long long lastMs = 0, cpuUs = 0;
    unsigned long long panFrames = 0;
    long long panCpuUs = 0;
  };

  // Replaces this surface's entry, then combines all entries. Frames and CPU times are summed and
  // the last transition time is the largest. Transitions take the minimum, so with monitors at 5
  // and 7 the line says 5.
  void Write(const Surface& s) {
    counts_[&s] = {static_cast<unsigned long long>(s.FramesDrawn()),
                   static_cast<unsigned long long>(s.TransitionsCompleted()), static_cast<long long>(s.LastTransitionMs()),
                   static_cast<long long>(s.TransitionCpuMicroseconds()),
                   static_cast<unsigned long long>(s.PanZoomFramesDrawn()), static_cast<long long>(s.PanZoomCpuMicroseconds())};
    Counts all;
    all.transitions = counts_.begin()->second.transitions;
    for (const auto& [surface, c] : counts_) {
      all.frames += c.frames;
      all.transitions = std::min(all.transitions, c.transitions);
      all.lastMs = std::max(all.lastMs, c.lastMs);
      all.cpuUs += c.cpuUs;
      all.panFrames += c.panFrames;
      all.panCpuUs += c.panCpuUs;
    }
    // Mode "w" truncates the file, so it holds only the latest line; if it cannot be opened, this
    // update is skipped.
    if (FILE* f = std::fopen(path_.c_str(), "w")) {
      std::fprintf(f, "frames %llu transitions %llu last_transition_ms %lld transition_cpu_us %lld pan_frames %llu pan_cpu_us %lld\n",
                   all.frames, all.transitions, all.lastMs, all.cpuUs, all.panFrames, all.panCpuUs);
      std::fclose(f);
    }
  }
  std::string path_;
  // A closed surface keeps its entry, so its final counts still take part.
  std::map<const Surface*, Counts> counts_;
};

}  // namespace

void WatchShowCounts() {
  const char* path = std::getenv("PLUME_FRAME_COUNT_FILE");
  if (path == nullptr) return;
  // Static, so the observer that surfaces point to outlives this call.
  static CountFileWriter writer(path);
  // Every surface of the show, as the session makes it.
  WatchSessionSurfaces([](Surface& surface) { surface.SetShowObserver(&writer); });
}

void ChooseBenchStyle() {
  const char* style = std::getenv("PLUME_BENCH_STYLE");
  if (style == nullptr) return;
  const int n = std::atoi(style);
  EnabledStyles.reset();
  if (n > 0 && n < static_cast<int>(EnabledStyles.size())) EnabledStyles.set(static_cast<size_t>(n));
}

}  // namespace plume::bench
