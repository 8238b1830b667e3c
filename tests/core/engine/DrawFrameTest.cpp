/*
 * Tests the frame composer that blends an old picture into a new one by progress percentage and
 * style number. It covers the size arithmetic for a frame, the ends and limits of a run, styles
 * above the table, and the equivalence between a composer reused across frames and a fresh one-off
 * DrawFrame. It also checks that a frame's damage rectangles hold every changed pixel, how
 * TouchedArea merges rectangles, how the frame hooks behave, and how style numbers map to
 * families. Paired runs seed their Random objects alike, so styles that use randomness draw the
 * same in both.
 */
#include "core/engine/DrawFrame.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/engine/SamplePictures.h"
#include "tests/core/engine/OpaquePixels.h"

namespace plume {
namespace {

// Keeps every invalidated rectangle in order, so tests can compare whole lists and not only the
// last rectangle.
struct RecordingSink : InvalidateSink {
  std::vector<TRect> Rects;
  void InvalidatePicture(const TRect& r) override { Rects.push_back(r); }
};

// Two pictures of one size, made with third arguments 0 and 1, so a screen can be told apart as
// showing the old or the new one.
struct Pictures {
  Bitmap Old, New;
  Pictures(int32_t w, int32_t h) : Old(MakeSamplePicture(w, h, 0)), New(MakeSamplePicture(w, h, 1)) {}
};

// ---- frame quantities -----------------------------------------------------------------

struct QuantityCase {
  const char* Name;
  int32_t W, H;
  int Progress, Step;
  FrameQuantities Expected;
};

class FrameQuantityTest : public testing::TestWithParam<QuantityCase> {};

// The longer side moves by whole percents and the shorter one follows in proportion. At 400 x 300
// and 50 percent, h = 400 * 50 / 100 = 200 and v = 200 * 300 / 400 = 150. In portrait the roles
// swap, giving 150 and 200.
TEST_P(FrameQuantityTest, LongerSideSweepsInWholePercents) {
  const QuantityCase& c = GetParam();
  const FrameQuantities q = ComputeFrameQuantities(c.W, c.H, c.Progress, c.Step);
  EXPECT_EQ(q.W, c.Expected.W);
  EXPECT_EQ(q.H, c.Expected.H);
  EXPECT_EQ(q.h, c.Expected.h);
  EXPECT_EQ(q.v, c.Expected.v);
  EXPECT_EQ(q.N, c.Expected.N);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameQuantityTest,
    testing::Values(QuantityCase{"landscape_half", 400, 300, 50, 4, {400, 300, 200, 150, 18}},
                    QuantityCase{"portrait_half", 300, 400, 50, 4, {300, 400, 150, 200, 18}},
                    QuantityCase{"square_start", 256, 256, 0, 4, {256, 256, 0, 0, 11}},
                    QuantityCase{"landscape_end", 401, 299, 100, 4, {401, 299, 401, 299, 18}},
                    // 401 * 33 / 100 = 132.33 -> 132; 132 * 299 / 401 = 98.42 -> 98
                    QuantityCase{"rounding", 401, 299, 33, 100, {401, 299, 132, 98, 446}},
                    QuantityCase{"one_pixel", 1, 1, 50, 1, {1, 1, 1, 1, 0}}),
    [](const testing::TestParamInfo<QuantityCase>& i) { return i.param.Name; });

// ---- the end step and the limits of a run -----------------------------------------------

TEST(DrawFrameTest, FrameAtFullProgressShowsTheNewPictureForEveryStyle) {
  // Random is reseeded for each style, so a style's result does not depend on which styles ran
  // before it.
  Pictures pics(64, 48);
  for (int style = 0; style < kStyleCount; ++style) {
    Random rng(7);
    Bitmap screen = pics.Old;
    RecordingSink sink;
    const FrameOutcome out = DrawFrame(screen, pics.Old, pics.New, style, 100, 4, rng, &sink);
    EXPECT_TRUE(out.Drawn) << style;
    EXPECT_EQ(out.Progress, 100) << style;
    EXPECT_TRUE(screen == pics.New) << "style " << style;
    ASSERT_FALSE(sink.Rects.empty()) << style;
    // The last invalidation must be the frame's D rectangle, even when earlier rectangles were
    // sent during the frame.
    EXPECT_EQ(sink.Rects.back(), out.D) << style;
  }
}

TEST(DrawFrameTest, FrameAtZeroProgressShowsTheOldDisplayForRegionAndPixelStyles) {
  Pictures pics(64, 48);
  // Styles from 58 up are the Region and Pixel families, as StyleTableTest below lists.
  for (int style = 58; style < kStyleCount; ++style) {
    Random rng(7);
    Bitmap screen = pics.New;  // whatever was there, the frame starts from the snapshot
    const FrameOutcome out = DrawFrame(screen, pics.Old, pics.New, style, 0, 4, rng);
    EXPECT_TRUE(screen == pics.Old) << "style " << style;
    EXPECT_EQ(out.D, pics.Old.Bounds()) << "region and pixel styles invalidate the whole picture";
  }
}

// Style 0 finishes at once: it reports 100 although 4 was asked for, and invalidates the whole 40
// x 30 picture in one rectangle.
TEST(DrawFrameTest, StyleZeroReplacesThePictureInOneFrame) {
  Pictures pics(40, 30);
  Random rng;
  Bitmap screen = pics.Old;
  RecordingSink sink;
  const FrameOutcome out = DrawFrame(screen, pics.Old, pics.New, 0, 4, 4, rng, &sink);
  EXPECT_EQ(out.Progress, 100);
  EXPECT_TRUE(screen == pics.New);
  EXPECT_EQ(sink.Rects, std::vector<TRect>{Rect(0, 0, 40, 30)});
}

TEST(DrawFrameTest, StyleZeroInAReverseRunEndsOnTheOldDisplay) {
  Pictures pics(40, 30);
  Random rng;
  Bitmap screen = pics.New;
  FrameComposer composer(screen, pics.Old, pics.New, rng);
  // In a reverse run the end is 0, so style 0 jumps there and not to 100.
  const FrameOutcome out = composer.DrawFrame(0, 100, 4, nullptr, nullptr, /*reverse=*/true);
  EXPECT_EQ(out.Progress, 0) << "a reverse run must be able to reach its end value";
  EXPECT_TRUE(screen == pics.Old);
}

// For these styles the composer draws and invalidates nothing and returns the progress unchanged.
// BeforeNewFrame still runs once per frame, two in all, while AfterNewFrame never runs.
TEST(DrawFrameTest, StylesAbove127DrawAndInvalidateNothing) {
  Pictures pics(40, 30);
  for (int style : {128, 200, 255}) {
    Random rng;
    Bitmap screen = pics.Old;
    RecordingSink sink;
    int before = 0, after = 0;
    FrameHooks hooks;
    hooks.BeforeNewFrame = [&] { ++before; return false; };
    hooks.AfterNewFrame = [&] { ++after; return false; };
    FrameComposer composer(screen, pics.Old, pics.New, rng);
    for (int p : {50, 100}) {
      const FrameOutcome out = composer.DrawFrame(style, p, 4, &sink, &hooks);
      EXPECT_FALSE(out.Drawn);
      EXPECT_FALSE(out.Invalidated);
      EXPECT_EQ(out.Progress, p);
    }
    EXPECT_TRUE(screen == pics.Old) << "even the frame at 100 is not drawn";
    EXPECT_TRUE(sink.Rects.empty());
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 0);
  }
}

// Style 5 is the left wipe: 50 percent of 400 columns is 200, so D is (0, 0, 200, 300). Columns
// 199 and 200 sit on either side of the edge, checked on the first and last rows.
TEST(DrawFrameTest, RectangleEndStepCopiesSIntoDAndInvalidatesOnlyD) {
  // Wipe from the left at half way on 400 x 300: the left 200 columns are new.
  Pictures pics(400, 300);
  Random rng;
  Bitmap screen = pics.Old;
  RecordingSink sink;
  const FrameOutcome out = DrawFrame(screen, pics.Old, pics.New, 5, 50, 4, rng, &sink);
  EXPECT_EQ(out.D, Rect(0, 0, 200, 300));
  EXPECT_EQ(sink.Rects, std::vector<TRect>{Rect(0, 0, 200, 300)});
  for (int32_t y : {0, 299})
    for (int32_t x : {0, 199, 200, 399})
      EXPECT_EQ(screen.PixelColor(x, y), (x < 200 ? pics.New : pics.Old).PixelColor(x, y))
          << x << "," << y;
}

// A progress of 250 clamps to 100 and shows the new picture, and -3 clamps to 0.
TEST(DrawFrameTest, ProgressOutsideTheRangeIsClamped) {
  Pictures pics(40, 30);
  Random rng;
  Bitmap screen = pics.Old;
  EXPECT_EQ(DrawFrame(screen, pics.Old, pics.New, 5, 250, 4, rng).Progress, 100);
  EXPECT_TRUE(screen == pics.New);
  EXPECT_EQ(DrawFrame(screen, pics.Old, pics.New, 5, -3, 4, rng).Progress, 0);
}

// Widths of 40 and 41 differ, so nothing is drawn and the screen keeps the old picture.
TEST(DrawFrameTest, BitmapsOfDifferentSizesAreRefused) {
  Bitmap old = MakeSamplePicture(40, 30, 0), neu = MakeSamplePicture(41, 30, 1);
  Bitmap screen = old;
  Random rng;
  EXPECT_FALSE(DrawFrame(screen, old, neu, 5, 50, 4, rng).Drawn);
  EXPECT_TRUE(screen == old);
}

// ---- restoring only what the previous frame wrote ---------------------------------------

// A composer that restores only the area its previous frame touched must give exactly
// the frames of a fresh restore, in any order of progress values: this catches a style
// that writes without reporting it. Every frame stays opaque (windows show its words as
// they are).
TEST(DrawFrameTest, IncrementalRestoreMatchesAFreshFrameForEveryStyle) {
  Pictures pics(96, 72);
  // The order jumps back and forth and reaches both ends, so each frame must undo a previous frame
  // of any size.
  const int sequence[] = {3, 50, 97, 20, 0, 64, 100, 37, 99, 1};
  for (int style = 0; style < kStyleCount; ++style) {
    // Equal seeds keep the incremental and fresh paths drawing the same random choices.
    Random incrementalRng(11), freshRng(11);
    Bitmap screen = pics.Old;
    FrameComposer composer(screen, pics.Old, pics.New, incrementalRng);
    for (int p : sequence) {
      const FrameOutcome a = composer.DrawFrame(style, p, 4, nullptr);
      Bitmap fresh = pics.New;  // deliberately wrong start: a fresh frame restores it all
      const FrameOutcome b = DrawFrame(fresh, pics.Old, pics.New, style, p, 4, freshRng);
      // ASSERT stops at the first differing frame, since later frames would only repeat the
      // failure.
      ASSERT_TRUE(screen == fresh) << "style " << style << " at " << p;
      ASSERT_TRUE(AllOpaque(screen)) << "style " << style << " at " << p;
      ASSERT_EQ(a.D, b.D) << "style " << style << " at " << p;
      ASSERT_EQ(a.Progress, b.Progress);
    }
  }
}

// A window repaints only a frame's damage, so every pixel a frame changes must lie in it:
// runs both ways and out of order, switching styles mid-run, for every style.
TEST(DrawFrameTest, DamageHoldsEveryPixelAFrameChanges) {
  Pictures pics(37, 29);
  // Steps of 7 percent on odd sizes, a jump back from 60 to 59 and to 3, and both ends.
  const int sequence[] = {0, 7, 14, 21, 60, 59, 3, 100, 96, 1, 50};
  for (int style = 0; style < kStyleCount; ++style) {
    Random rng(5);
    Bitmap screen = pics.Old;
    FrameComposer composer(screen, pics.Old, pics.New, rng);
    for (int p : sequence) {
      const Bitmap before = screen;
      const int drawn = p == 60 ? (style + 61) % kStyleCount : style;  // another family's leftovers
      const FrameOutcome o = composer.DrawFrame(drawn, p, 7, nullptr);
      for (int32_t y = 0; y < screen.Height(); ++y)
        for (int32_t x = 0; x < screen.Width(); ++x) {
          // Unchanged pixels need no damage, so only pixels that changed are looked for in the
          // rectangles.
          if (screen.PixelColor(x, y) == before.PixelColor(x, y)) continue;
          bool inside = false;
          // A changed pixel passes if any of the Count damage rectangles holds it, using half-open
          // bounds.
          for (int i = 0; i < o.Damage.Count && !inside; ++i) {
            const TRect& d = o.Damage.Rects[static_cast<size_t>(i)];
            inside = x >= d.Left && x < d.Right && y >= d.Top && y < d.Bottom;
          }
          ASSERT_TRUE(inside) << "style " << drawn << " at " << p << " pixel " << x << "," << y;
        }
    }
  }
}

// The skipped restores (areas a frame overwrites anyway, one-pass pixel styles, a list of
// touched rectangles) must change nothing: every frame and every invalidation list equals
// that of the slow path, which a before-frame handler forces (whole old display restored
// first, styles drawn over it). Runs go both ways, out of order, across sizes with and
// without row padding, and switch styles mid-run so one family restores another's leftovers.
TEST(DrawFrameTest, SkippedRestoresMatchTheFullRestorePathForEveryStyle) {
  struct Run {
    bool Reverse;
    std::vector<int> Progress;
  };
  const Run runs[] = {{false, {0, 1, 2, 50, 51, 98, 99, 100}},
                      {true, {100, 99, 70, 33, 1, 0}},
                      {false, {64, 3, 100, 97, 0, 12, 88, 45}}};
  FrameHooks slow;
  slow.BeforeNewFrame = [] { return false; };  // draws nothing, but the screen must be restored
  // The two sizes differ in width, and the 37-pixel width is the one the comment above refers to
  // for rows with padding.
  for (const auto& [w, h] : {std::pair{96, 72}, std::pair{37, 53}}) {
    Pictures pics(w, h);
    for (int style = 0; style < kStyleCount; ++style) {
      for (const Run& run : runs) {
        Random fastRng(5), slowRng(5);
        // Both screens start on the new picture, so the first frame must restore the old display
        // before drawing.
        Bitmap fast = pics.New, reference = pics.New;
        FrameComposer fastComposer(fast, pics.Old, pics.New, fastRng);
        FrameComposer slowComposer(reference, pics.Old, pics.New, slowRng);
        for (size_t i = 0; i < run.Progress.size(); ++i) {
          // Every third frame shows a style of another family, as a surface changing its mind.
          const int shown = i % 3 == 2 ? (style + 61) % kStyleCount : style;
          RecordingSink fastSink, slowSink;
          const FrameOutcome a = fastComposer.DrawFrame(shown, run.Progress[i], 4, &fastSink, nullptr, run.Reverse);
          const FrameOutcome b = slowComposer.DrawFrame(shown, run.Progress[i], 4, &slowSink, &slow, run.Reverse);
          ASSERT_TRUE(fast == reference) << w << "x" << h << " style " << shown << " at " << run.Progress[i];
          // Whole invalidation lists are compared, so a skipped restore that sends different
          // rectangles fails even when the pixels match.
          ASSERT_EQ(fastSink.Rects, slowSink.Rects) << "style " << shown << " at " << run.Progress[i];
          ASSERT_EQ(a.D, b.D);
          ASSERT_EQ(a.Progress, b.Progress);
        }
      }
    }
  }
}

// Adding a rectangle already inside a held one adds nothing, and two far-apart strips stay
// separate. After three times the capacity of adds, Count stays within capacity and every pixel
// added is still covered: merging may grow rectangles but never drops area.
TEST(TouchedAreaTest, KeepsApartWhatItCanAndLosesNothingWhenFull) {
  TouchedArea area;
  area.Add(Rect(0, 0, 10, 100));
  area.Add(Rect(190, 0, 200, 100));
  area.Add(Rect(2, 2, 5, 5));  // already held
  ASSERT_EQ(area.Count, 2) << "opposite edges stay two rectangles";
  std::vector<TRect> added;
  for (int i = 0; i < 3 * TouchedArea::kCapacity; ++i) {
    // Each rectangle is 3 x 4, stepping 7 to the right, with its top cycling through 13 * i mod
    // 90. For i = 7 that gives (49, 1, 52, 5).
    const TRect r = Rect(i * 7, (i * 13) % 90, i * 7 + 3, (i * 13) % 90 + 4);
    added.push_back(r);
    area.Add(r);
  }
  ASSERT_LE(area.Count, TouchedArea::kCapacity);
  for (const TRect& r : added) {
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x) {
        bool held = false;
        // A pixel is held when a one-pixel rectangle at it meets any held rectangle.
        for (int i = 0; i < area.Count; ++i) held |= !Intersect(area.Rects[static_cast<size_t>(i)], Rect(x, y, x + 1, y + 1)).IsEmpty();
        ASSERT_TRUE(held) << x << "," << y;
      }
  }
}

TEST(DrawFrameTest, HandlersSeeTheOldDisplayAndWhatTheyDrawIsUndoneNextFrame) {
  Pictures pics(40, 30);
  Random rng;
  // The screen starts on the new picture, so seeing the old display in BeforeNewFrame shows the
  // restore happens before that hook.
  Bitmap screen = pics.New;
  FrameComposer composer(screen, pics.Old, pics.New, rng);
  bool sawOld = false, scribble = true;
  FrameHooks hooks;
  hooks.BeforeNewFrame = [&] {
    sawOld = screen == pics.Old;
    return false;
  };
  hooks.AfterNewFrame = [&] {
    if (!scribble) return false;
    // Returning true reports that the hook drew. The next frame must then undo the fill, which
    // lies outside the 4 columns that a 10 percent wipe of 40 covers.
    screen.FillRect(Rect(30, 20, 40, 30), RGB(1, 2, 3));  // outside the wipe at 10 percent
    return true;
  };
  composer.DrawFrame(5, 10, 4, nullptr, &hooks);
  EXPECT_TRUE(sawOld);
  scribble = false;
  composer.DrawFrame(5, 10, 4, nullptr, &hooks);
  // With scribble off, the second frame must have put the old picture back where the first frame's
  // hook drew.
  EXPECT_EQ(screen.PixelColor(35, 25), pics.Old.PixelColor(35, 25));
}

TEST(DrawFrameTest, CustomDrawComposesStyleZeroWithoutEndingTheRun) {
  Pictures pics(40, 30);
  Random rng;
  Bitmap screen = pics.Old;
  FrameComposer composer(screen, pics.Old, pics.New, rng);
  FrameHooks hooks;
  // With CustomDraw, style 0 does not jump to 100: progress stays at the requested 30, and only
  // what the handler draws reaches the screen.
  hooks.CustomDraw = [&] {
    screen.FillRect(Rect(0, 0, 10, 10), RGB(9, 9, 9));
    return true;
  };
  const FrameOutcome out = composer.DrawFrame(0, 30, 4, nullptr, &hooks);
  EXPECT_EQ(out.Progress, 30);
  EXPECT_EQ(screen.PixelColor(5, 5), RGB(9, 9, 9));
  EXPECT_EQ(screen.PixelColor(20, 20), pics.Old.PixelColor(20, 20)) << "no region: nothing added";
}

TEST(StyleTableTest, FamiliesCoverTheirNumberRanges) {
  struct Range {
    int First, Last;
    StyleFamily Family;
  };
  // The ranges run back to back from 0 to 127, and Region appears twice, on both sides of the
  // Pixel range.
  for (const Range& r : {Range{0, 0, StyleFamily::Immediate}, Range{1, 57, StyleFamily::Rectangle},
                         Range{58, 117, StyleFamily::Region}, Range{118, 122, StyleFamily::Pixel},
                         Range{123, 127, StyleFamily::Region}})
    for (int s = r.First; s <= r.Last; ++s) EXPECT_EQ(FindStyle(s)->Family, r.Family) << s;
  // Numbers past either end of the table have no entry.
  EXPECT_EQ(FindStyle(128), nullptr);
  EXPECT_EQ(FindStyle(-1), nullptr);
}

}  // namespace
}  // namespace plume
