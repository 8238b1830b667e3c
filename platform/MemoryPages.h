#pragma once
// Large blocks straight from the system's pages: aligned to a large page, and marked for
// large pages where the system offers that, so big pixel buffers take fewer page-table
// entries.
#include <cstddef>

namespace plume {

// The size blocks are rounded up to and aligned on.
inline constexpr size_t kLargePageBytes = size_t{2} << 20;

// `bytes` rounded up to a multiple of kLargePageBytes; nullptr when the system refuses.
void* AllocateLargePages(size_t bytes);
// Gives back a block from AllocateLargePages (nullptr does nothing).
void FreeLargePages(void* block, size_t bytes) noexcept;

// Makes every large block go back to the system when it is freed. A saver that runs for
// weeks frees a screen-sized picture for every one it loads; left to itself the allocator
// keeps such blocks for reuse and the process stays at its largest size ever.
void ReturnLargeBlocksWhenFreed();

}  // namespace plume
