/*
 * Copies rectangles of engine pixels into a caller's 32-bit image one row at a time. The plain
 * copy moves each row with one memcpy and prefetches rows further down. The keyed copy checks each
 * pixel and writes matches of the key colour as zero.
 */
#include "core/surface/XrgbRows.h"

#include <cstring>

namespace plume {

void CopyToXrgb(uint8_t* dst, size_t dstStride, const Bitmap& src, int32_t sx, int32_t sy, int32_t width,
                int32_t height) {
  const size_t bytes = kPixelBytes * static_cast<size_t>(width);
  for (int32_t y = 0; y < height; ++y, dst += dstStride) {
    // The prefetch looks kRowsAhead rows ahead and stops near the bottom, so it never touches a
    // row past `height` in the source or the destination.
    if (y + kRowsAhead < height) {
      PrefetchRow(src.Pixel(sx, sy + y + kRowsAhead));
      PrefetchRowForWrite(dst + kRowsAhead * dstStride);
    }
    std::memcpy(dst, src.Pixel(sx, sy + y), bytes);
  }
}

void CopyToArgbKeyed(uint8_t* dst, size_t dstStride, const Bitmap& src, int32_t sx, int32_t sy, int32_t width,
                     int32_t height, TColor key) {
  // The key is built in the same opaque layout the engine stores. A single word compare per pixel
  // then finds it; an engine pixel whose top byte differs never matches.
  const uint32_t k = uint32_t{kOpaque} << 24 | uint32_t{RedOf(key)} << 16 | uint32_t{GreenOf(key)} << 8 | BlueOf(key);
  for (int32_t y = 0; y < height; ++y, dst += dstStride) {
    const uint8_t* from = src.Pixel(sx, sy + y);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t v;
      // memcpy reads and writes whole pixels at any byte alignment of `from` and `dst`.
      std::memcpy(&v, from + kPixelBytes * static_cast<size_t>(x), sizeof v);
      v = v == k ? 0 : v;
      std::memcpy(dst + kPixelBytes * static_cast<size_t>(x), &v, sizeof v);
    }
  }
}

}  // namespace plume
