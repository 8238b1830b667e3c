#pragma once
// What a measured saver adds to the shipped one: a watcher that writes each surface's frame
// and transition counts to the file PLUME_FRAME_COUNT_FILE names (after every transition and
// when the surface closes), and, with PLUME_BENCH_STYLE, only that transition style enabled.
namespace plume::bench {

// Installs the watcher when PLUME_FRAME_COUNT_FILE is set.
void WatchShowCounts();
// Runs once the settings are read: keeps only the style PLUME_BENCH_STYLE names, when set
// (the settings file can only disable styles, and a few are off by default).
void ChooseBenchStyle();

}  // namespace plume::bench
