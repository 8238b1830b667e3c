#include "platform/MemoryPages.h"

#include <sys/mman.h>

#include <cstdlib>

namespace plume {

void* AllocateLargePages(size_t bytes) {
  const size_t rounded = (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  void* p = std::aligned_alloc(kLargePageBytes, rounded);
  if (p != nullptr) ::madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void FreeLargePages(void* block, size_t) noexcept { std::free(block); }

}  // namespace plume
