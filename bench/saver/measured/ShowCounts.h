#pragma once
// What a measured saver adds to the shipped one: a watcher, set on each surface of the show
// as the saver session makes it, that writes the surfaces' frame and transition counts to
// the file PLUME_FRAME_COUNT_FILE names (after every transition and when a surface closes),
// and, with PLUME_BENCH_STYLE, only that transition style enabled.
namespace plume::bench {

// Watches the show's surfaces when PLUME_FRAME_COUNT_FILE is set (before the show starts).
void WatchShowCounts();
// Runs once the settings are read: keeps only the style PLUME_BENCH_STYLE names, when set
// (the settings file can only disable styles, and a few are off by default).
void ChooseBenchStyle();

}  // namespace plume::bench
