// The row kernel that puts frames on screen: every kernel gives the pixel formula's words,
// for any width and any source alignment, and writes nothing past the row.
#include "core/surface/XrgbRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace plume {
namespace {

uint32_t Reference(const uint8_t* p) { return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]; }

using Kernel = void (*)(uint32_t*, const uint8_t*, int32_t);

TEST(XrgbRowsTest, EveryKernelGivesTheReferenceWordsAndStaysInsideTheRow) {
  struct Named {
    const char* Name;
    Kernel Run;
    bool Available;
  };
  const Named kernels[] = {{"plain", BgrToXrgbRowPlain, true},
                           {"shuffle", BgrToXrgbRowShuffle, XrgbShuffleAvailable()},
                           {"chosen", BgrToXrgbRow, true}};
  constexpr uint32_t kGuard = 0x5A5A5A5Au;
  for (const Named& k : kernels) {
    if (!k.Available) continue;
    for (int32_t n : {0, 1, 3, 15, 16, 17, 31, 32, 33, 47, 1921}) {
      for (size_t offset : {0, 1, 2, 7}) {
        // The source ends exactly at the row's last byte, so a read beyond it shows under
        // the address checker.
        std::vector<uint8_t> src(offset + 3 * static_cast<size_t>(n));
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37 + n);
        std::vector<uint32_t> dst(static_cast<size_t>(n) + 2, kGuard);
        k.Run(dst.data() + 1, src.data() + offset, n);
        ASSERT_EQ(dst.front(), kGuard) << k.Name << " n " << n;
        ASSERT_EQ(dst.back(), kGuard) << k.Name << " n " << n << " wrote past the row";
        for (int32_t x = 0; x < n; ++x)
          ASSERT_EQ(dst[static_cast<size_t>(x) + 1], Reference(src.data() + offset + 3 * x))
              << k.Name << " n " << n << " offset " << offset << " x " << x;
      }
    }
  }
}

TEST(XrgbRowsTest, KeyedRowsClearOnlyTheKeyColour) {
  const TColor key = RGB(10, 20, 30);
  const uint8_t src[] = {30, 20, 10, 30, 20, 11, 0, 0, 0, 30, 20, 10};  // key, near, black, key
  uint32_t dst[4];
  BgrToArgbKeyedRow(dst, src, 4, key);
  EXPECT_EQ(dst[0], 0u);
  EXPECT_EQ(dst[1], 0xFF0B141Eu);
  EXPECT_EQ(dst[2], 0xFF000000u);
  EXPECT_EQ(dst[3], 0u);
}

TEST(XrgbRowsTest, CopyWritesTheAreaFromItsSourceOffset) {
  Bitmap b(7, 5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) b.SetPixelColor(x, y, RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9));
  constexpr size_t kStride = 6 * 4;  // a wider destination row
  std::vector<uint8_t> dst(kStride * 3, 0xEE);
  CopyToXrgb(dst.data() + 4, kStride, b, 2, 1, 4, 3);  // source (2, 1) .. (5, 3) at column 1
  for (int32_t y = 0; y < 3; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(dst.data() + kStride * static_cast<size_t>(y));
    EXPECT_EQ(row[0], 0xEEEEEEEEu);
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(row[x + 1], 0xFF000000u | uint32_t{static_cast<uint8_t>(x + 2)} << 16 | uint32_t(y + 1) << 8 | 9u);
    EXPECT_EQ(row[5], 0xEEEEEEEEu);
  }
}

}  // namespace
}  // namespace plume
