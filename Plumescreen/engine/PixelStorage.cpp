#include "Plumescreen/engine/PixelStorage.h"

#include <sys/mman.h>

#include <cstdlib>

namespace plume {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
// Below this a block is left to the ordinary heap: a huge page would waste most of itself.
constexpr size_t kHugeThreshold = kHugePage;
}  // namespace

void* AllocatePixels(size_t bytes) {
  if (bytes < kHugeThreshold) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (p == nullptr) throw std::bad_alloc();
  madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void FreePixels(void* p, size_t) noexcept { std::free(p); }

}  // namespace plume
