/*
 * Fills a new bitmap of the given size pixel by pixel with one of two patterns, chosen by
 * `variant`: 0 gives the first, and any other value gives the second. Only the first three bytes
 * of each pixel are written here.
 */
#include "core/engine/SamplePictures.h"

namespace plume {

Bitmap MakeSamplePicture(int32_t width, int32_t height, int variant) {
  Bitmap b(width, height);
  const int32_t cx = width / 2, cy = height / 2;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = b.Row(y);
    for (int32_t x = 0; x < width; ++x, p += kPixelBytes) {
      // Scales x to 0..255, with a width of 1 giving 0 so there is no division by zero. For
      // example, width 256 and x = 128 give 128 * 255 / 255 = 128.
      const uint32_t gx = width > 1 ? static_cast<uint32_t>(x) * 255u / static_cast<uint32_t>(width - 1) : 0;
      const uint32_t gy = height > 1 ? static_cast<uint32_t>(y) * 255u / static_cast<uint32_t>(height - 1) : 0;
      if (variant == 0) {
        const bool grid = x % 16 == 0 || y % 16 == 0;
        p[0] = static_cast<uint8_t>(grid ? 40 : (gy / 3));            // blue
        p[1] = static_cast<uint8_t>(grid ? 40 : (gx + gy) / 2);       // green
        p[2] = static_cast<uint8_t>(grid ? 60 : 255 - gx / 4);        // red
      } else {
        const int64_t dx = x - cx, dy = y - cy;
        const bool ring = ((dx * dx + dy * dy) / 400) % 4 == 0;
        p[0] = static_cast<uint8_t>(ring ? 255 : 128 + gx / 2);
        p[1] = static_cast<uint8_t>(ring ? 255 - gy : gy / 2);
        p[2] = static_cast<uint8_t>((x * 7 + y * 3) & 0x3F);
      }
    }
  }
  return b;
}

}  // namespace plume
