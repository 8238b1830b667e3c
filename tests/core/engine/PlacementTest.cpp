/*
 * Checks the placement helpers against case tables. FitRect fits one rectangle's shape into
 * another and centres it. CalcPictureRect places a frame at the top left or centred.
 * MapPictureToControl carries picture rectangles onto the surface, and TileDraw repeats a graphic
 * from the top left. Each parameterised suite names its instances from the case's Name field.
 */
#include "core/engine/Placement.h"

#include <gtest/gtest.h>

namespace plume {
namespace {

struct FitCase {
  const char* Name;
  TRect P, C, Expected;
};

class FitRectTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitRectTest, KeepsProportionsAndCentres) {
  EXPECT_EQ(FitRect(GetParam().P, GetParam().C), GetParam().Expected);
}

// In wide_in_square, 400 x 300 at width 1000 is 750 high, so the top is (1000 - 750) / 2 = 125. In
// tall_in_wide the fit is 450 wide, so the left is (800 - 450) / 2 = 175. In same_shape the result
// starts at the client's origin, not at P's (5, 5).
INSTANTIATE_TEST_SUITE_P(
    Cases, FitRectTest,
    testing::Values(FitCase{"wide_in_square", Rect(0, 0, 400, 300), Rect(0, 0, 1000, 1000),
                            Rect(0, 125, 1000, 875)},
                    FitCase{"tall_in_wide", Rect(0, 0, 300, 400), Rect(0, 0, 800, 600),
                            Rect(175, 0, 625, 600)},
                    FitCase{"same_shape", Rect(5, 5, 105, 55), Rect(0, 0, 200, 100),
                            Rect(0, 0, 200, 100)},
                    FitCase{"offset_client", Rect(0, 0, 10, 10), Rect(100, 50, 140, 70),
                            Rect(110, 50, 130, 70)},
                    // 3 * 10 / 4 = 7.5 rounds up to 8, centred at (10 - 8) div 2 = 1
                    FitCase{"rounded_height", Rect(0, 0, 4, 3), Rect(0, 0, 10, 10),
                            Rect(0, 1, 10, 9)}),
    [](const testing::TestParamInfo<FitCase>& i) { return i.param.Name; });

struct CenterCase {
  const char* Name;
  int32_t Sw, Sh, Cw, Ch;
  bool Center;
  TRect Expected;
};

class CalcPictureRectTest : public testing::TestWithParam<CenterCase> {};

TEST_P(CalcPictureRectTest, PlacesTheFrame) {
  const CenterCase& c = GetParam();
  EXPECT_EQ(CalcPictureRect(c.Sw, c.Sh, c.Cw, c.Ch, c.Center), c.Expected);
}

// The origins are the halved size difference truncated toward zero: smaller_odd gives 1 / 2 = 0
// and 3 / 2 = 1, and larger_by_one gives -1 / 2 = 0. So the odd pixel goes to the right or bottom
// whether the frame is smaller or larger.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcPictureRectTest,
    testing::Values(CenterCase{"top_left", 50, 40, 100, 100, false, Rect(0, 0, 50, 40)},
                    CenterCase{"centred_smaller", 50, 40, 100, 100, true, Rect(25, 30, 75, 70)},
                    // larger by 3: one pixel cut on the left/top, two on the right/bottom
                    CenterCase{"larger_odd", 103, 105, 100, 100, true, Rect(-1, -2, 102, 103)},
                    CenterCase{"larger_by_one", 101, 100, 100, 100, true, Rect(0, 0, 101, 100)},
                    CenterCase{"smaller_odd", 99, 97, 100, 100, true, Rect(0, 1, 99, 98)}),
    [](const testing::TestParamInfo<CenterCase>& i) { return i.param.Name; });

// The layout's first rectangle is where the picture sits and the second is the client, as the
// centred row's shift by (50, 100) shows. The flags in the stretched rows scale with or without
// kept proportions.
struct MapCase {
  const char* Name;
  PictureLayout Layout;
  bool Center;
  TRect R, Expected;
};

class MapPictureTest : public testing::TestWithParam<MapCase> {};

TEST_P(MapPictureTest, MapsPictureRectanglesOntoTheSurface) {
  const MapCase& c = GetParam();
  EXPECT_EQ(MapPictureToControl(c.R, c.Layout, c.Center), c.Expected);
}

// stretched_fine maps through the fitted 1000 x 750 at 125, a scale of 2.5. stretched_whole scales
// y by 1000 / 300, so the edges fall at 250, 333.3, 502.5 and 1000, and the expected 333 and 503
// still cover them.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapPictureTest,
    testing::Values(
        MapCase{"unscaled", {Rect(0, 0, 400, 300), Rect(0, 0, 500, 500)}, false,
                Rect(0, 0, 200, 300), Rect(0, 0, 200, 300)},
        MapCase{"unscaled_clipped", {Rect(0, 0, 400, 300), Rect(0, 0, 500, 500)}, false,
                Rect(-5, 290, 700, 700), Rect(0, 290, 400, 300)},
        MapCase{"centred", {Rect(50, 100, 450, 400), Rect(0, 0, 500, 500)}, true,
                Rect(0, 0, 200, 300), Rect(50, 100, 250, 400)},
        MapCase{"stretched_fine", {Rect(0, 0, 400, 300), Rect(0, 0, 1000, 1000), true, true},
                false, Rect(0, 0, 200, 300), Rect(0, 125, 500, 875)},
        MapCase{"stretched_whole", {Rect(0, 0, 400, 300), Rect(0, 0, 1000, 1000), true, false},
                false, Rect(100, 100, 201, 300), Rect(250, 333, 503, 1000)}),
    [](const testing::TestParamInfo<MapCase>& i) { return i.param.Name; });

// Tile pixel (x, y) is coloured (x, y, 7), so each probe shows which tile pixel landed under it.
// Positions 63, 64 and 99 are the first tile's last pixel, the next tile's first, and the cut
// edge.
TEST(TileDrawTest, CoversTheAreaWithUncutTilesFromTheTopLeft) {
  // A 64 x 64 tile in 100 x 100: four tiles, the right and bottom ones cut.
  Bitmap canvas(100, 100);
  canvas.Fill(RGB(255, 255, 255));
  Bitmap tile(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) tile.SetPixelColor(x, y, RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7));
  TileDraw(canvas, canvas.Bounds(), tile);
  for (int32_t y : {0, 63, 64, 99})
    for (int32_t x : {0, 63, 64, 99})
      EXPECT_EQ(canvas.PixelColor(x, y), RGB(static_cast<uint8_t>(x % 64), static_cast<uint8_t>(y % 64), 7))
          << x << "," << y;
}

TEST(TileDrawTest, EmptyGraphicDrawsNothing) {
  Bitmap canvas(10, 10);
  canvas.Fill(RGB(1, 2, 3));
  TileDraw(canvas, canvas.Bounds(), Bitmap());
  EXPECT_EQ(canvas.PixelColor(5, 5), RGB(1, 2, 3));
}

}  // namespace
}  // namespace plume
