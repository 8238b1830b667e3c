/*
 * Checks ComposeSurfaceBuffer, which paints a whole buffer from a SurfaceLook: a colour, an
 * optional background picture with its mode, and an optional frame at Layout.PicRect, perhaps
 * stretched. RefreshSurfaceBuffer repaints one area and reports by its result whether it did. The
 * refresh cases are judged against a fresh compose of the same look.
 */
#include "core/engine/SurfaceBuffer.h"

#include <gtest/gtest.h>

#include "core/engine/SamplePictures.h"

namespace plume {
namespace {

constexpr TColor kBack = RGB(10, 20, 30);

// Only the colour and the client are set; the rest of the look keeps its defaults.
SurfaceLook LookOf(int32_t w, int32_t h) {
  SurfaceLook look;
  look.Color = kBack;
  look.Layout.Client = Rect(0, 0, w, h);
  return look;
}

// The buffer starts empty, so matching a 30 x 20 fill shows that compose sizes the buffer to the
// client.
TEST(SurfaceBufferTest, FreshSurfaceShowsOnlyItsColour) {
  Bitmap buffer;
  ComposeSurfaceBuffer(buffer, LookOf(30, 20));
  Bitmap expected(30, 20);
  expected.Fill(kBack);
  EXPECT_TRUE(buffer == expected);
}

TEST(SurfaceBufferTest, BackgroundModesPlaceThePicture) {
  const Bitmap bg = MakeSamplePicture(8, 6, 0);
  struct Case {
    TBackgroundMode Mode;
    int32_t X, Y;      // a buffer pixel
    TColor Expected;
  };
  // For tiled, (9, 7) is (9 % 8, 7 % 6) = (1, 1) of the 8 x 6 picture. (5, 7) lies just left of
  // the centred picture's first column, 6. Stretched puts the last source pixel at the last buffer
  // pixel.
  const Case cases[] = {
      {TBackgroundMode::bmNone, 0, 0, kBack},
      {TBackgroundMode::bmTiled, 9, 7, bg.PixelColor(1, 1)},
      {TBackgroundMode::bmCentered, 6, 7, bg.PixelColor(0, 0)},  // (20-8) div 2, (20-6) div 2
      {TBackgroundMode::bmCentered, 5, 7, kBack},
      {TBackgroundMode::bmStretched, 19, 19, bg.PixelColor(7, 5)},
  };
  for (const Case& c : cases) {
    SurfaceLook look = LookOf(20, 20);
    look.BgPicture = &bg;
    look.BgMode = c.Mode;
    Bitmap buffer;
    ComposeSurfaceBuffer(buffer, look);
    EXPECT_EQ(buffer.PixelColor(c.X, c.Y), c.Expected) << static_cast<int>(c.Mode);
  }
}

TEST(SurfaceBufferTest, StretchFineKeepsProportionsOverTheBackground) {
  // A 400 x 300 frame in a 1000 x 1000 surface is drawn 1000 x 750 at (0, 125).
  const Bitmap screen = MakeSamplePicture(400, 300, 1);
  SurfaceLook look = LookOf(1000, 1000);
  look.Screen = &screen;
  look.Layout.PicRect = Rect(0, 0, 400, 300);
  look.Layout.Stretch = look.Layout.StretchFine = true;
  Bitmap buffer;
  ComposeSurfaceBuffer(buffer, look);
  // Rows 124 and 875 are the nearest background rows above and below the frame's rows 125 to 874.
  EXPECT_EQ(buffer.PixelColor(500, 124), kBack);
  EXPECT_EQ(buffer.PixelColor(0, 125), screen.PixelColor(0, 0));
  EXPECT_EQ(buffer.PixelColor(999, 874), screen.PixelColor(399, 299));
  EXPECT_EQ(buffer.PixelColor(500, 875), kBack);
}

TEST(SurfaceBufferTest, UnscaledFrameSitsAtThePictureRectangle) {
  const Bitmap screen = MakeSamplePicture(103, 103, 1);
  SurfaceLook look = LookOf(100, 100);
  look.Screen = &screen;
  look.Layout.PicRect = CalcPictureRect(103, 103, 100, 100, true);  // (-1, -1, 102, 102)
  Bitmap buffer;
  ComposeSurfaceBuffer(buffer, look);
  // With PicRect starting at -1, buffer pixel x shows screen pixel x + 1.
  EXPECT_EQ(buffer.PixelColor(0, 0), screen.PixelColor(1, 1));
  EXPECT_EQ(buffer.PixelColor(99, 99), screen.PixelColor(100, 100));
}

TEST(SurfaceBufferTest, RefreshingAnAreaEqualsComposingAfresh) {
  struct Case {
    const char* Name;
    TRect PicRect, Area;
  };
  // Offset in the loop turns each area into picture coordinates: offset's (25, 15, 45, 35) less
  // (20, 10) is (5, 5, 25, 25) in the 40 x 30 frame.
  const Case cases[] = {
      {"top_left", Rect(0, 0, 40, 30), Rect(5, 5, 20, 25)},
      {"offset", Rect(20, 10, 60, 40), Rect(25, 15, 45, 35)},
      {"area_beyond_frame", Rect(20, 10, 60, 40), Rect(0, 0, 100, 100)},
      {"frame_beyond_client", Rect(-7, -5, 33, 25), Rect(0, 0, 30, 20)},
  };
  const Bitmap bg = MakeSamplePicture(16, 16, 0);
  for (const Case& c : cases) {
    Bitmap screen = MakeSamplePicture(40, 30, 1);
    SurfaceLook look = LookOf(80, 60);
    look.BgPicture = &bg;
    look.Screen = &screen;
    look.Layout.PicRect = c.PicRect;
    Bitmap buffer;
    ComposeSurfaceBuffer(buffer, look);
    // The frame changes only under the area (in picture coordinates), as a frame does.
    screen.FillRect(Offset(c.Area, -c.PicRect.Left, -c.PicRect.Top), RGB(1, 2, 3));
    ASSERT_TRUE(RefreshSurfaceBuffer(buffer, look, c.Area)) << c.Name;
    Bitmap fresh;
    ComposeSurfaceBuffer(fresh, look);
    EXPECT_TRUE(buffer == fresh) << c.Name;
  }
}

TEST(SurfaceBufferTest, StretchedFramesAreNotRefreshedInPart) {
  const Bitmap screen = MakeSamplePicture(40, 30, 1);
  SurfaceLook look = LookOf(80, 60);
  look.Screen = &screen;
  look.Layout.PicRect = Rect(0, 0, 40, 30);
  look.Layout.Stretch = true;
  Bitmap buffer;
  ComposeSurfaceBuffer(buffer, look);
  // RefreshSurfaceBuffer turns down a partial repaint when Layout.Stretch is set.
  EXPECT_FALSE(RefreshSurfaceBuffer(buffer, look, Rect(0, 0, 10, 10)));
}

}  // namespace
}  // namespace plume
