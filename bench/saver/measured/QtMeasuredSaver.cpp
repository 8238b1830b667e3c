// The Qt saver as shipped, with the show's counts written out for the show benchmarks.
#include "bench/saver/measured/ShowCounts.h"
#include "shells/qt/app/QtSaver.h"

int main(int argc, char** argv) {
  plume::bench::WatchShowCounts();
  return plume::RunQtSaver(argc, argv, plume::bench::ChooseBenchStyle);
}
