#include "platform/MemoryPages.h"

#include <malloc.h>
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

void ReturnLargeBlocksWhenFreed() {
#ifdef M_MMAP_THRESHOLD
  // A fixed threshold: glibc's own one rises to the largest block ever freed, after which
  // blocks of that size come from the heap and stay with the process.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace plume
