#pragma once
// Storage for bitmap pixels. A full-screen bitmap is several megabytes that frames walk
// row after row, or across rows for turned pictures; on 4 KiB pages every row crosses a
// page and the address translations alone miss the cache. Large blocks are therefore
// aligned to 2 MiB and offered to the kernel for huge pages (a hint it may ignore).
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace plume {

void* AllocatePixels(size_t bytes);
void FreePixels(void* p, size_t bytes) noexcept;

template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { FreePixels(p, n * sizeof(T)); }
  // Growing leaves the new pixels uninitialised: the bitmap writes each of them once.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};

// Memory outside the heap that a bitmap's pixels can live in: memory the display reads a
// window's pixels from, so that a frame drawn there reaches the screen with no copy.
class PixelMemory {
 public:
  virtual ~PixelMemory() = default;
  // One block of at least `bytes` (0 gives the block back), for one bitmap; the previous
  // block is gone once this returns. Null when it cannot: the bitmap then uses the heap.
  virtual uint8_t* Reserve(size_t bytes) = 0;
};

}  // namespace plume
