// The Windows saver as shipped, with the show's counts written out for the show benchmarks.
#include "bench/saver/measured/ShowCounts.h"
#include "shells/win32/Win32Saver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  plume::bench::WatchShowCounts();
  return plume::RunWin32Saver(instance, plume::bench::ChooseBenchStyle);
}
