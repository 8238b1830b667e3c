// The frame loop draws a region style many times a second: once the storage of the
// region and its builders has grown to a run's largest frame, drawing the run again must
// not allocate. Global allocation is counted, so this test has an executable of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/engine/region/RegionStyleTable.h"
#include "tests/core/region/FrameFixture.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace plume {
namespace {

TEST(RegionAllocation, RepeatedRunDoesNotAllocate) {
  testing::RegionFrame frame(320, 200);
  long firstRuns = 0;
  for (int style = kFirstRegionStyle; style <= kLastRegionStyle; ++style) {
    if (!IsRegionStyle(style)) continue;
    for (int run = 0; run < 2; ++run) {
      frame.Rng().Seed(static_cast<uint64_t>(style));  // the same frames both times
      const long before = gAllocations.load();
      for (int p = 1; p <= 99; ++p) frame.Draw(style, p);
      if (run == 0) firstRuns += gAllocations.load() - before;
      if (run == 1) {
        EXPECT_EQ(gAllocations.load() - before, 0) << "style " << style;
      }
    }
  }
  EXPECT_GT(firstRuns, 0);  // the count sees the storage growing in the first runs
}

}  // namespace
}  // namespace plume
