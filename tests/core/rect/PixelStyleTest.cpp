// The cross-fade and the swing-in against their defining formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/engine/DrawFrame.h"
#include "core/engine/pixel/Blend.h"
#include "core/engine/pixel/Rotate.h"
#include "tests/core/rect/CoordinatePicture.h"

namespace plume {
namespace {

using testing::CoordinatePicture;
using testing::Filled;

// Every old byte against every new byte at every percent: the fast blend must equal the
// truncating formula bit for bit, and leave the fourth byte opaque.
TEST(BlendBitmaps, EqualsTheTruncatingFormulaForEveryByteAndPercent) {
  // 256 x 256 pixels: pixel (x, y) holds old byte x and new byte y in all three channels.
  Bitmap old(256, 256), pic(256, 256);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) {
      old.SetPixelColor(x, y, RGB(uint8_t(x), uint8_t(x), uint8_t(x)));
      pic.SetPixelColor(x, y, RGB(uint8_t(y), uint8_t(y), uint8_t(y)));
    }
  for (int percent = 0; percent <= 100; ++percent) {
    Bitmap dest = old;
    BlendBitmaps(dest, pic, static_cast<uint8_t>(percent));
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        const int want = x * (100 - percent) / 100 + y * percent / 100;
        ASSERT_EQ(dest.Pixel(x, y)[0], want) << "old " << x << " new " << y << " at " << percent;
        ASSERT_EQ(dest.Pixel(x, y)[2], want);
        ASSERT_EQ(dest.Pixel(x, y)[3], kOpaque) << "the fourth byte at " << percent;
      }
  }
}

// A whole frame blended into a third bitmap, over a megabyte as a screen's is (the build that
// streams its rows to memory), ending mid-vector: the same formula for every byte.
TEST(BlendBitmaps, IntoAThirdBitmapEqualsTheFormula) {
  constexpr int32_t W = 257, H = 1021;
  Bitmap old(W, H), neu(W, H), dest(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      old.SetPixelColor(x, y, RGB(uint8_t(y), uint8_t(x + y), uint8_t(x)));
      neu.SetPixelColor(x, y, RGB(uint8_t(x), uint8_t(3 * x), uint8_t(y)));
    }
  for (const int percent : {1, 13, 50, 77, 99}) {
    BlendBitmapsInto(dest, old, neu, static_cast<uint8_t>(percent));
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        for (int b = 0; b < 3; ++b) {
          const int want = old.Pixel(x, y)[b] * (100 - percent) / 100 + neu.Pixel(x, y)[b] * percent / 100;
          ASSERT_EQ(dest.Pixel(x, y)[b], want) << x << "," << y << " byte " << b << " at " << percent;
          ASSERT_EQ(dest.Pixel(x, y)[3], kOpaque);
        }
  }
}

TEST(BlendBitmaps, WorkedExampleAndUnequalSizes) {
  // 100 under 201 at 50: 50 + 100 = 150.
  EXPECT_EQ(BlendByte(100, 201, 50), 150);
  // A destination wider than the source blends only the common part.
  Bitmap dest = Filled(7, 3, RGB(100, 100, 100));
  const Bitmap src = Filled(5, 4, RGB(201, 201, 201));
  BlendBitmaps(dest, src, 50);
  for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(dest.Pixel(x, 2)[1], x < 5 ? 150 : 100) << x;
}

// The swing-in against the defining formula, pixel for pixel, on many sizes, every
// progress and all four pivots: the fast path steps in fixed point and must agree exactly.
TEST(RotateBitmap, EqualsTheDirectFormulaOnManySizes) {
  const std::vector<std::pair<int32_t, int32_t>> sizes{{1, 1}, {2, 3}, {17, 5}, {5, 40}, {64, 48}, {97, 131}, {640, 9}};
  for (const auto& [W, H] : sizes) {
    const Bitmap pic = CoordinatePicture(W, H), old = Filled(W, H, 0xFFFFFF);
    for (int p = 0; p < 100; ++p) {
      const double angle = (100 - p) * std::numbers::pi / 200;
      const long double s = std::sin(static_cast<long double>(angle)), c = std::cos(static_cast<long double>(angle));
      for (const auto& [cx, cy] : {std::pair{-1, -1}, std::pair{-1, H}, std::pair{W, -1}, std::pair{W, H}}) {
        Bitmap got = old;
        RotateBitmap(got, pic, cx, angle, cy);
        for (int32_t y = 0; y < H; ++y)
          for (int32_t x = 0; x < W; ++x) {
            const SourcePixel sp = RotatedSource(x, y, cx, cy, s, c);
            const bool inside = sp.x >= 0 && sp.x < W && sp.y >= 0 && sp.y < H;
            const TColor want = inside ? pic.PixelColor(int32_t(sp.x), int32_t(sp.y)) : 0xFFFFFF;
            ASSERT_EQ(got.PixelColor(x, y), want) << W << "x" << H << " p=" << p << " pivot " << cx << "," << cy
                                                  << " at " << x << "," << y;
          }
      }
    }
  }
}

// A wide picture walks the fixed-point stepping over thousands of pixels per row.
TEST(RotateBitmap, StaysExactAcrossLongRows) {
  const int32_t W = 4000, H = 3;
  const Bitmap pic = CoordinatePicture(W, H);
  for (double angle : {1e-4, 0.01, 0.3, std::numbers::pi / 4, 1.5}) {
    const long double s = std::sin(static_cast<long double>(angle)), c = std::cos(static_cast<long double>(angle));
    Bitmap got = Filled(W, H, 0xFFFFFF);
    // A pivot far off, so whole rows stay inside for small angles.
    RotateBitmap(got, pic, -1, angle, 1);
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) {
        const SourcePixel sp = RotatedSource(x, y, -1, 1, s, c);
        const bool inside = sp.x >= 0 && sp.x < W && sp.y >= 0 && sp.y < H;
        ASSERT_EQ(got.PixelColor(x, y), inside ? pic.PixelColor(int32_t(sp.x), int32_t(sp.y)) : 0xFFFFFF)
            << "angle " << angle << " at " << x << "," << y;
      }
  }
}

TEST(RotatedSource, RoundsHalvesToEven) {
  // A turn by 0 maps every pixel to itself.
  EXPECT_EQ(RotatedSource(5, 7, -1, -1, 0.0L, 1.0L).x, 5);
  EXPECT_EQ(RotatedSource(5, 7, -1, -1, 0.0L, 1.0L).y, 7);
  // With sin = 0.5 and cos = 0 (chosen, not an actual angle) the coordinates land on
  // exact halves: -1.5 -> -2, 2.5 -> 2, 3.5 -> 4.
  EXPECT_EQ(RotatedSource(0, 3, 0, 0, 0.5L, 0.0L).x, -2);  // -(3 * 0.5) = -1.5
  EXPECT_EQ(RotatedSource(5, 0, 0, 0, 0.5L, 0.0L).y, 2);   // 5 * 0.5 = 2.5
  EXPECT_EQ(RotatedSource(7, 0, 0, 0, 0.5L, 0.0L).y, 4);   // 3.5
}

struct SwingCase {
  const char* name;
  int style, p;
  int32_t x, y;      // a pixel to look at
  bool showsNew;     // whether it shows the incoming picture
};

class SwingFrame : public ::testing::TestWithParam<SwingCase> {};

TEST_P(SwingFrame, PixelShowsTheExpectedPicture) {
  const SwingCase& c = GetParam();
  const int32_t W = 60, H = 40;
  const Bitmap old = Filled(W, H, 0xFFFFFF), pic = CoordinatePicture(W, H);
  Bitmap screen = old;
  Random rng(1);
  FrameComposer(screen, old, pic, rng).DrawFrame(c.style, c.p, 4, nullptr);
  EXPECT_EQ(screen.PixelColor(c.x, c.y) != 0xFFFFFF, c.showsNew);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwingFrame,
    ::testing::Values(
        // At 0 the picture is a quarter turn away: only the old display.
        SwingCase{"top_left_at_zero_corner", 119, 0, 0, 0, false},
        SwingCase{"top_left_at_zero_far", 119, 0, 59, 39, false},
        // At half way about the bottom-right pivot, (W-1, H-1) looks up (W, H-1): outside.
        SwingCase{"bottom_right_half_way_corner", 122, 50, 59, 39, false},
        SwingCase{"bottom_right_half_way_inside", 122, 50, 30, 30, true},
        SwingCase{"bottom_left_late", 120, 96, 30, 20, true},
        SwingCase{"top_right_late", 121, 96, 30, 20, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SwingFrame, EveryFrameEqualsTheFormulaWithOnlyTheOldDisplayElsewhere) {
  const int32_t W = 31, H = 22;
  const Bitmap old = Filled(W, H, 0xFFFFFF), pic = CoordinatePicture(W, H);
  for (int style = 119; style <= 122; ++style) {
    Bitmap screen = old;
    Random rng(1);
    FrameComposer composer(screen, old, pic, rng);
    for (int p : {0, 8, 50, 92, 99, 100, 60, 0}) {
      composer.DrawFrame(style, p, 4, nullptr);
      Bitmap want = old;
      if (p == 100)
        want = pic;
      else
        RotateBitmap(want, pic, style >= 121 ? W : -1, (100 - p) * std::numbers::pi / 200, style % 2 == 0 ? H : -1);
      ASSERT_TRUE(screen == want) << "style " << style << " p=" << p;
    }
  }
}

TEST(CrossFadeFrame, RestoresTheOldDisplayBetweenFrames) {
  const Bitmap old = Filled(9, 5, RGB(100, 100, 100)), pic = Filled(9, 5, RGB(201, 201, 201));
  Bitmap screen = old;
  Random rng(1);
  FrameComposer composer(screen, old, pic, rng);
  for (int p : {50, 20, 100, 0}) {
    composer.DrawFrame(118, p, 4, nullptr);
    const int want = p == 100 ? 201 : 100 * (100 - p) / 100 + 201 * p / 100;
    EXPECT_EQ(screen.Pixel(4, 2)[0], want) << p;
  }
}

}  // namespace
}  // namespace plume
