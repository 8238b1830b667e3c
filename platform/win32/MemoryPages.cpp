#include "platform/MemoryPages.h"

#include "platform/win32/Wide.h"

namespace plume {

// Large pages need a privilege ordinary users lack; committed ordinary pages, aligned by
// the allocation granularity, serve the same blocks.
void* AllocateLargePages(size_t bytes) {
  const size_t rounded = (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  return VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeLargePages(void* block, size_t) noexcept {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

// The system heap already gives large blocks back to the system when they are freed.
void ReturnLargeBlocksWhenFreed() {}

}  // namespace plume
