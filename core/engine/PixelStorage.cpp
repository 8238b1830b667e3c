#include "core/engine/PixelStorage.h"

#include <cstdlib>

#include "platform/MemoryPages.h"

namespace plume {

namespace {
// Below this a block is left to the ordinary heap: a huge page would waste most of itself.
constexpr size_t kHugeThreshold = kLargePageBytes;
}  // namespace

void* AllocatePixels(size_t bytes) {
  if (bytes < kHugeThreshold) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  void* p = AllocateLargePages(bytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void FreePixels(void* p, size_t bytes) noexcept {
  if (bytes < kHugeThreshold)
    std::free(p);
  else
    FreeLargePages(p, bytes);
}

}  // namespace plume
