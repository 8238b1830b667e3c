// Whole frames of the rectangle styles through DrawFrame, against frames composed with
// the per-pixel reference copy, and the worked examples.
#include <gtest/gtest.h>

#include <vector>

#include "core/engine/DrawFrame.h"
#include "core/engine/rect/RectangleStyles.h"
#include "tests/core/rect/CoordinatePicture.h"

namespace plume {
namespace {

using testing::CoordinatePicture;
using testing::Filled;
using testing::ReferenceStretchCopy;

constexpr TColor kOld = 0xFFFFFF;  // the old display: a colour no coordinate picture uses here

struct RecordingSink : InvalidateSink {
  std::vector<TRect> rects;
  void InvalidatePicture(const TRect& r) override { rects.push_back(r); }
};

bool IsFold(int style) { return style == 14 || style == 15 || style == 31 || style == 32; }

// The mirrored copy step by step: clip S, turn D around on the mirrored axis, copy.
void ReferenceMirrorStretch(Bitmap& canvas, TRect d, const Bitmap& bitmap, bool mirrorX, bool mirrorY, TRect s) {
  s = Intersect(s, bitmap.Bounds());
  if (s.IsEmpty()) return;
  if (mirrorX) d = Rect(d.Right + 1, d.Top, d.Left - 1, d.Bottom);
  if (mirrorY) d = Rect(d.Left, d.Bottom + 1, d.Right, d.Top - 1);
  ReferenceStretchCopy(canvas, d, bitmap, s);
}

// What a frame must show, and the rectangles it must invalidate, in order.
struct ExpectedFrame {
  Bitmap screen;
  std::vector<TRect> invalidated;
};

ExpectedFrame Reference(int style, int p, const Bitmap& old, const Bitmap& pic) {
  ExpectedFrame e{old, {}};
  const FrameQuantities q = ComputeFrameQuantities(pic.Width(), pic.Height(), p, 4);
  RectParts parts;
  const int n = EvaluateRectangleStyle(style, q.W, q.H, q.h, q.v, parts);
  for (int i = 0; i + 1 < n; ++i) {
    if (IsFold(style) && i == 0)
      ReferenceMirrorStretch(e.screen, parts[i].D, pic, style < 31, style >= 31, parts[i].S);
    else
      ReferenceStretchCopy(e.screen, parts[i].D, pic, parts[i].S);
    e.invalidated.push_back(parts[i].D);
  }
  if (p == 100)
    e.screen = pic;
  else if (p > 0)
    ReferenceStretchCopy(e.screen, parts[n - 1].D, pic, parts[n - 1].S);
  e.invalidated.push_back(parts[n - 1].D);
  return e;
}

// Runs every style through one transition's frames, forward and then back down, with
// one composer: each frame must equal its reference, which also proves that every write
// was reported (the composer restores only what the previous frame reported).
TEST(RectangleFrames, EveryStyleMatchesTheReferenceFrameByFrame) {
  std::vector<int> progress;
  for (int p = 0; p <= 100; p += 7) progress.push_back(p);
  progress.push_back(100);
  for (int p : {99, 50, 1, 0, 63, 3}) progress.push_back(p);
  for (const auto& [W, H] : std::vector<std::pair<int32_t, int32_t>>{{37, 23}, {23, 37}, {40, 40}, {2, 9}}) {
    const Bitmap old = Filled(W, H, kOld), pic = CoordinatePicture(W, H);
    for (int style = 1; style <= 57; ++style) {
      Bitmap screen = old;
      Random rng(1);
      FrameComposer composer(screen, old, pic, rng);
      for (int p : progress) {
        RecordingSink sink;
        composer.DrawFrame(style, p, 4, &sink);
        const ExpectedFrame want = Reference(style, p, old, pic);
        ASSERT_TRUE(screen == want.screen) << "style " << style << " p=" << p << " " << W << "x" << H;
        ASSERT_EQ(sink.rects, want.invalidated) << "style " << style << " p=" << p << " " << W << "x" << H;
      }
    }
  }
}

struct Example {
  const char* name;
  int32_t W, H;
  int style, p;
  TRect newArea;                  // where the frame shows the incoming picture
  int32_t sourceDx, sourceDy;     // the picture's pixel (x + dx, y + dy) shows at (x, y)
  std::vector<TRect> invalidated;
};

class WorkedExample : public ::testing::TestWithParam<Example> {};

TEST_P(WorkedExample, ShowsTheNewPictureExactlyWhereExpected) {
  const Example& e = GetParam();
  const Bitmap old = Filled(e.W, e.H, kOld), pic = CoordinatePicture(e.W, e.H);
  Bitmap screen = old;
  Random rng(1);
  RecordingSink sink;
  FrameComposer(screen, old, pic, rng).DrawFrame(e.style, e.p, 4, &sink);
  for (int32_t y = 0; y < e.H; ++y)
    for (int32_t x = 0; x < e.W; ++x) {
      const bool inside = x >= e.newArea.Left && x < e.newArea.Right && y >= e.newArea.Top && y < e.newArea.Bottom;
      const TColor want = inside ? pic.PixelColor(x + e.sourceDx, y + e.sourceDy) : kOld;
      ASSERT_EQ(screen.PixelColor(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(sink.rects, e.invalidated);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExample,
    ::testing::Values(
        // Wipe from the left at half way: the left 200 columns, and only they are repainted.
        Example{"wipe_half_way", 400, 300, 5, 50, Rect(0, 0, 200, 300), 0, 0, {Rect(0, 0, 200, 300)}},
        // Slide from the right at a quarter: the picture's left 100 columns at the right edge.
        Example{"slide_quarter", 400, 300, 3, 25, Rect(300, 0, 400, 300), -300, 0, {Rect(300, 0, 700, 300)}},
        // Portrait: v = 200 and h = MulDiv(200, 300, 400) = 150.
        Example{"portrait_box_wipe", 300, 400, 43, 50, Rect(0, 0, 150, 200), 0, 0, {Rect(0, 0, 150, 200)}},
        // Doors at 0: the first door's one-pixel column is drawn by the style; the second is
        // the last part, which the end step leaves undrawn at 0 but still repaints.
        Example{"doors_at_zero", 40, 30, 12, 0, Rect(0, 0, 1, 30), 0, 0, {Rect(0, 0, 1, 30), Rect(39, 0, 40, 30)}},
        // Four edges at 0 copy nothing.
        Example{"edges_at_zero", 40, 30, 54, 0, Rect(0, 0, 0, 0), 0, 0,
                {Rect(0, 0, 40, 0), Rect(0, 30, 40, 30), Rect(0, 0, 0, 30), Rect(40, 0, 40, 30)}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace plume
