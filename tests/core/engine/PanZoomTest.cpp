// The held picture's pan and zoom: frames at fixed moments of the interval, toward each
// corner, against a plain floating-point bilinear sampler written from the definition
// (zoom from 100 % to 110 %, the window from the centre into the corner).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/engine/PanZoom.h"

namespace plume {
namespace {

// A picture with detail everywhere: no two neighbours alike.
Bitmap Patterned(int32_t w, int32_t h) {
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.SetPixelColor(x, y, RGB(static_cast<uint8_t>(x * 37 + y * 11), static_cast<uint8_t>(y * 29 + x * 5),
                                static_cast<uint8_t>((x ^ y) * 13)));
  return b;
}

// The frame at `t` (0..1) of the interval, one pixel at a time.
Bitmap Reference(const Bitmap& src, TPanCorner corner, double t) {
  const int32_t w = src.Width(), h = src.Height();
  const double zoom = 1.0 + kPanZoomPercent / 100.0 * t;
  const bool right = corner == TPanCorner::TopRight || corner == TPanCorner::BottomRight;
  const bool bottom = corner == TPanCorner::BottomLeft || corner == TPanCorner::BottomRight;
  // The window (the part of the picture shown) and where its edge stands.
  const double ww = w / zoom, wh = h / zoom;
  const double left = (right ? 0.5 + t / 2 : 0.5 - t / 2) * (w - ww);
  const double top = (bottom ? 0.5 + t / 2 : 0.5 - t / 2) * (h - wh);
  auto channel = [&](int32_t x, int32_t y, int c) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return static_cast<double>(src.Pixel(x, y)[c]);
  };
  Bitmap out(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The centre of the screen pixel, in the picture, measured from pixel centres.
      const double u = left + (x + 0.5) / zoom - 0.5, v = top + (y + 0.5) / zoom - 0.5;
      const double fu = std::floor(u), fv = std::floor(v);
      const double ax = u - fu, ay = v - fv;
      const int32_t x0 = static_cast<int32_t>(fu), y0 = static_cast<int32_t>(fv);
      for (int c = 0; c < 3; ++c) {
        const double top2 = channel(x0, y0, c) * (1 - ax) + channel(x0 + 1, y0, c) * ax;
        const double bot2 = channel(x0, y0 + 1, c) * (1 - ax) + channel(x0 + 1, y0 + 1, c) * ax;
        out.Pixel(x, y)[c] = static_cast<uint8_t>(std::lround(top2 * (1 - ay) + bot2 * ay));
      }
    }
  return out;
}

struct Moment {
  TPanCorner Corner;
  double T;
};

class PanZoomTest : public ::testing::TestWithParam<Moment> {};

TEST_P(PanZoomTest, FrameMatchesThePlainSampler) {
  const Moment m = GetParam();
  const Bitmap src = Patterned(67, 41);
  Bitmap frame(67, 41);
  TPanZoomScratch scratch;
  const uint32_t t = static_cast<uint32_t>(std::lround(m.T * kPanZoomOne));
  DrawPanZoom(frame, src, PanZoomViewAt(67, 41, m.Corner, t), scratch);
  const Bitmap want = Reference(src, m.Corner, m.T);
  for (int32_t y = 0; y < 41; ++y)
    for (int32_t x = 0; x < 67; ++x)
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(frame.Pixel(x, y)[c] - want.Pixel(x, y)[c]);
        ASSERT_LE(d, 2) << "at " << x << "," << y << " channel " << c;
      }
  if (m.T == 0) {
    EXPECT_TRUE(frame == src) << "the first frame is the picture itself";
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, PanZoomTest,
                         ::testing::Values(Moment{TPanCorner::TopLeft, 0.0}, Moment{TPanCorner::TopLeft, 0.37},
                                           Moment{TPanCorner::TopRight, 0.5}, Moment{TPanCorner::BottomLeft, 0.81},
                                           Moment{TPanCorner::BottomRight, 1.0}, Moment{TPanCorner::TopRight, 1.0}));

TEST(PanZoomTiming, ProgressRunsOverTheIntervalAndFramesKeepThePace) {
  EXPECT_EQ(PanZoomProgress(0, 3000), 0u);
  EXPECT_EQ(PanZoomProgress(1500, 3000), kPanZoomOne / 2);
  EXPECT_EQ(PanZoomProgress(3000, 3000), kPanZoomOne);
  EXPECT_EQ(PanZoomProgress(9000, 3000), kPanZoomOne);
  EXPECT_EQ(PanZoomProgress(5, 0), kPanZoomOne);
  EXPECT_EQ(PanZoomFrameMs(30), 30);
  EXPECT_EQ(PanZoomFrameMs(1), kPanZoomFastestMs);
  EXPECT_EQ(PanZoomFrameMs(200), 200);
}

// No visible stepping: at 1080p over the default three-second interval, every frame at the
// fastest pace moves each point of the screen a little (never a repeated view, then a
// jump) and by less than three pixels.
TEST(PanZoomTiming, AtFullHdTheViewGlidesInSmallSteps) {
  const int32_t w = 1920, h = 1080;
  const int intervalMs = 3000;
  for (uint32_t ms = 0; ms + kPanZoomFastestMs <= intervalMs; ms += kPanZoomFastestMs) {
    const TPanZoomView a = PanZoomViewAt(w, h, TPanCorner::BottomRight, PanZoomProgress(ms, intervalMs));
    const TPanZoomView b =
        PanZoomViewAt(w, h, TPanCorner::BottomRight, PanZoomProgress(ms + kPanZoomFastestMs, intervalMs));
    for (const int32_t x : {0, w / 2, w - 1}) {
      const int64_t moved = std::llabs((b.X + int64_t{x} * b.Step) - (a.X + int64_t{x} * a.Step));
      ASSERT_GT(moved, 0) << "at " << ms << " ms, column " << x;
      ASSERT_LT(moved, 3 * int64_t{kPanZoomOne}) << "at " << ms << " ms, column " << x;
    }
  }
}

}  // namespace
}  // namespace plume
