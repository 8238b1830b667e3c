// Frames into a window's 32-bit image: the copy takes the area from its source offset and
// writes nothing beside it; the keyed copy clears exactly the key colour.
#include "core/surface/XrgbRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace plume {
namespace {

constexpr size_t kStride = 6 * 4;  // a destination row wider than the copied area
constexpr uint32_t kGuard = 0xEEEEEEEEu;

Bitmap Numbered() {
  Bitmap b(7, 5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) b.SetPixelColor(x, y, RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9));
  return b;
}

uint32_t WordAt(const std::vector<uint8_t>& dst, int32_t x, int32_t y) {
  return reinterpret_cast<const uint32_t*>(dst.data() + kStride * static_cast<size_t>(y))[x];
}

TEST(XrgbRowsTest, CopyWritesTheAreaFromItsSourceOffset) {
  std::vector<uint8_t> dst(kStride * 3, 0xEE);
  CopyToXrgb(dst.data() + 4, kStride, Numbered(), 2, 1, 4, 3);  // source (2, 1) .. (5, 3) at column 1
  for (int32_t y = 0; y < 3; ++y) {
    EXPECT_EQ(WordAt(dst, 0, y), kGuard);
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(WordAt(dst, x + 1, y), 0xFF000000u | uint32_t{static_cast<uint8_t>(x + 2)} << 16 | uint32_t(y + 1) << 8 | 9u);
    EXPECT_EQ(WordAt(dst, 5, y), kGuard);
  }
}

TEST(XrgbRowsTest, KeyedCopyClearsOnlyTheKeyColour) {
  Bitmap b(4, 1);
  b.SetPixelColor(0, 0, RGB(10, 20, 30));  // the key
  b.SetPixelColor(1, 0, RGB(11, 20, 30));  // one step off
  b.SetPixelColor(3, 0, RGB(10, 20, 30));
  std::vector<uint8_t> dst(kStride, 0xEE);
  CopyToArgbKeyed(dst.data(), kStride, b, 0, 0, 4, 1, RGB(10, 20, 30));
  EXPECT_EQ(WordAt(dst, 0, 0), 0u);
  EXPECT_EQ(WordAt(dst, 1, 0), 0xFF0B141Eu);
  EXPECT_EQ(WordAt(dst, 2, 0), 0xFF000000u);  // black stays opaque
  EXPECT_EQ(WordAt(dst, 3, 0), 0u);
  EXPECT_EQ(WordAt(dst, 4, 0), kGuard);
}

}  // namespace
}  // namespace plume
