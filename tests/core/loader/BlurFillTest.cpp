// The blurred fill's geometry: only the bars around the fitted picture are filled, the
// picture itself is kept pixel for pixel, the fill is the same picture enlarged (its top
// above, its bottom below) and darkened, and a picture without bars is left as it is.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/loader/BlurFill.h"
#include "core/loader/Prepare.h"
#include "tests/core/engine/OpaquePixels.h"

namespace plume {
namespace {

// Red in the top half, green in the bottom half, with a little texture.
Bitmap TwoHalves(int32_t w, int32_t h) {
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t grain = static_cast<uint8_t>((x * 7 + y * 13) % 16);
      b.SetPixelColor(x, y, y < h / 2 ? RGB(240, grain, 0) : RGB(grain, 240, 0));
    }
  return b;
}

struct FillCase {
  const char* Name;
  TSize Picture, Control;
  TRect Keep;  // where the picture lands: centred
};

class BlurFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(BlurFillTest, OnlyTheBarsAreFilledWithTheDarkenedPicture) {
  const FillCase& c = GetParam();
  const Bitmap picture = TwoHalves(c.Picture.Width, c.Picture.Height);
  Bitmap composed = picture;
  TPrepareFields f;
  f.Width = c.Control.Width;
  f.Height = c.Control.Height;
  f.Color = RGB(0, 0, 255);
  f.BackMode = TBackMode::Blur;
  Random gen(1);
  ComposeBackground(composed, f, gen);

  ASSERT_EQ(composed.Width(), c.Control.Width);
  ASSERT_EQ(composed.Height(), c.Control.Height);
  EXPECT_TRUE(AllOpaque(composed));
  const uint8_t brightest = static_cast<uint8_t>((240 * kBlurKeep256 + 255) / 256);
  for (int32_t y = 0; y < composed.Height(); ++y)
    for (int32_t x = 0; x < composed.Width(); ++x) {
      const TColor got = composed.PixelColor(x, y);
      if (x >= c.Keep.Left && x < c.Keep.Right && y >= c.Keep.Top && y < c.Keep.Bottom) {
        ASSERT_EQ(got, picture.PixelColor(x - c.Keep.Left, y - c.Keep.Top)) << x << "," << y;
        continue;
      }
      ASSERT_EQ(BlueOf(got), 0) << "no trace of the colour at " << x << "," << y;
      ASSERT_LE(std::max(RedOf(got), GreenOf(got)), brightest) << "darkened at " << x << "," << y;
    }
  // Enlarged the right way up: the fill's top row is the picture's red, its bottom row the green.
  const int32_t barX = c.Keep.Left > 0 ? 0 : c.Control.Width / 2;
  const TColor top = composed.PixelColor(barX, 0), bottom = composed.PixelColor(barX, c.Control.Height - 1);
  EXPECT_GT(RedOf(top), GreenOf(top));
  EXPECT_GT(GreenOf(bottom), RedOf(bottom));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlurFillTest,
    ::testing::Values(FillCase{"PortraitBarsLeftAndRight", {60, 90}, {200, 90}, {70, 0, 130, 90}},
                      FillCase{"WideBarsAboveAndBelow", {200, 50}, {200, 150}, {0, 50, 200, 100}},
                      FillCase{"OddSizesOnAllSides", {33, 21}, {97, 61}, {32, 20, 65, 41}}),
    [](const auto& i) { return i.param.Name; });

TEST(BlurFill, APictureWithoutBarsIsLeftAsItIs) {
  for (const TSize size : {TSize{160, 90}, TSize{200, 120}}) {
    const Bitmap picture = TwoHalves(size.Width, size.Height);
    Bitmap composed = picture;
    TPrepareFields f;
    f.Width = 160;
    f.Height = 90;
    f.BackMode = TBackMode::Blur;
    Random gen(1);
    ComposeBackground(composed, f, gen);
    EXPECT_TRUE(composed == picture) << size.Width << "x" << size.Height;
  }
}

TEST(BlurFill, AFlatPictureGivesAFlatDarkerFill) {
  Bitmap picture(40, 90);
  picture.Fill(RGB(200, 100, 50));
  Bitmap canvas(160, 90);
  PaintBlurFill(canvas, picture, TRect{60, 0, 100, 90});
  for (const int32_t x : {0, 30, 59, 100, 159})
    for (const int32_t y : {0, 45, 89})
      EXPECT_EQ(canvas.PixelColor(x, y), RGB(200 * kBlurKeep256 >> 8, 100 * kBlurKeep256 >> 8, 50 * kBlurKeep256 >> 8))
          << x << "," << y;
}

TEST(BlurFill, CoverSourceTakesTheCentreInTheControlsShape) {
  EXPECT_EQ(CoverSource(60, 90, 200, 90), (TRect{0, 31, 60, 58}));    // a portrait for a wide control
  EXPECT_EQ(CoverSource(400, 100, 100, 100), (TRect{150, 0, 250, 100}));  // a panorama for a square
  EXPECT_EQ(CoverSource(160, 90, 160, 90), (TRect{0, 0, 160, 90}));
}

}  // namespace
}  // namespace plume
