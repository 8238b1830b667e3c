// The region transition styles: worked frames, properties of the random styles, and every
// style painted through against the per-pixel reference.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "core/engine/region/Region.h"
#include "core/engine/region/RegionBuild.h"
#include "core/engine/region/RegionBuilders.h"
#include "core/engine/region/RegionStyleTable.h"
#include "tests/core/region/FrameFixture.h"
#include "tests/core/region/MaskReference.h"

namespace plume {
namespace {

using testing::Mask;
using testing::RegionFrame;

std::vector<int> AllRegionStyles() {
  std::vector<int> styles;
  for (int s = 0; s <= 255; ++s)
    if (IsRegionStyle(s)) styles.push_back(s);
  return styles;
}

Mask OnPicture(const Region& r, int32_t w, int32_t h) { return Mask::Of(r, TRect{0, 0, w, h}); }

TEST(RegionStyleTable, CoversExactlyTheRegionFamily) {
  const std::vector<int> styles = AllRegionStyles();
  EXPECT_EQ(styles.size(), 65u);
  for (int s : styles) EXPECT_TRUE((s >= 58 && s <= 117) || (s >= 123 && s <= 127)) << s;
}

// Interlaced rows from the right on 400 x 300, Step 4 (lead distance 18).
struct StripFrame {
  int p;
  int32_t firstSetLeft;   // rows 0-4, 10-14, ... covered from here to the right edge
  int32_t secondSetLeft;  // rows 5-9, 15-19, ...; 400 when not yet entered
};

class RegionStyle60Test : public ::testing::TestWithParam<StripFrame> {};

TEST_P(RegionStyle60Test, RowsCoverTheWorkedExtents) {
  const StripFrame f = GetParam();
  RegionFrame frame(400, 300);
  const FrameContext& ctx = frame.Compose(60, f.p);
  ASSERT_EQ(ctx.N, 18);
  Mask want(TRect{0, 0, 400, 300});
  for (int32_t y = 0; y < 300; y += 10) {
    want.AddRect(TRect{f.firstSetLeft, y, 400, y + 5});
    want.AddRect(TRect{f.secondSetLeft, y + 5, 400, y + 10});
  }
  const Mask got = OnPicture(ctx.Rgn, 400, 300);
  EXPECT_EQ(got, want) << want.FirstDifference(got);
}

INSTANTIATE_TEST_SUITE_P(WorkedFrames, RegionStyle60Test,
                         ::testing::Values(StripFrame{25, 200, 400},   // A = 200
                                           StripFrame{44, 48, 400},    // A = 352, 352 + 18 <= 400
                                           StripFrame{48, 0, 400},     // A = 384, within the lead: complete
                                           StripFrame{52, 0, 384}));   // second set enters from the right

TEST(RegionStyles, Style64CombsRowsFromOppositeSides) {
  RegionFrame frame(400, 300);
  const FrameContext& ctx = frame.Compose(64, 50);
  Mask want(TRect{0, 0, 400, 300});
  for (int32_t y = 0; y < 300; y += 10) {
    want.AddRect(TRect{200, y, 400, y + 5});
    want.AddRect(TRect{0, y + 5, 200, y + 10});
  }
  EXPECT_EQ(OnPicture(ctx.Rgn, 400, 300), want);
}

TEST(RegionStyles, Style84IsTheCentredRoundedBox) {
  RegionFrame frame(400, 300);
  const FrameContext& ctx = frame.Compose(84, 50);
  Region box;
  RoundRectRegion(box, TRect{0, 0, 400, 300}, 360, 270);
  EXPECT_EQ(ctx.Rgn, box);
  EXPECT_EQ(ctx.Rgn.Bounds(), (TRect{0, 0, 400, 300}));
  using Points = std::initializer_list<std::pair<int32_t, int32_t>>;
  for (auto [x, y] : Points{{0, 0}, {399, 0}, {0, 299}, {399, 299}}) EXPECT_FALSE(ctx.Rgn.Contains(x, y));
  for (auto [x, y] : Points{{200, 0}, {0, 150}, {399, 150}, {200, 299}}) EXPECT_TRUE(ctx.Rgn.Contains(x, y));
}

// The curved fronts at p = 50 on 400 x 300 (h = 200, v = 150), worked out by hand.
struct RoundFrame {
  int style;
  TRect box;
  int32_t ew, eh;
};

class RegionRoundStyleTest : public ::testing::TestWithParam<RoundFrame> {};

TEST_P(RegionRoundStyleTest, BuildsTheWorkedBox) {
  const RoundFrame& f = GetParam();
  RegionFrame frame(400, 300);
  Region want;
  RoundRectRegion(want, f.box, f.ew, f.eh);
  EXPECT_EQ(OnPicture(frame.Compose(f.style, 50).Rgn, 400, 300), OnPicture(want, 400, 300));
}

INSTANTIATE_TEST_SUITE_P(
    HalfWay, RegionRoundStyleTest,
    ::testing::Values(RoundFrame{58, {-800, -5, 400, 305}, 800, 800}, RoundFrame{59, {0, -5, 1200, 305}, 800, 800},
                      RoundFrame{69, {-5, -600, 405, 300}, 600, 600}, RoundFrame{70, {-5, 0, 405, 900}, 600, 600},
                      RoundFrame{80, {-800, -600, 400, 300}, 800, 600}, RoundFrame{81, {0, -600, 1200, 300}, 800, 600},
                      RoundFrame{82, {-800, 0, 400, 900}, 800, 600},
                      // 83 alone takes a 2H by 2H ellipse.
                      RoundFrame{83, {0, 0, 1200, 900}, 600, 600}),
    [](const ::testing::TestParamInfo<RoundFrame>& row) { return "Style" + std::to_string(row.param.style); });

TEST(RegionStyles, Style83CornerIsNotTheMirrorOf80) {
  // With W != H the 2H by 2H ellipse makes 83's front a circle arc, unlike 80's ellipse.
  RegionFrame frame(400, 300);
  const Mask topLeft = OnPicture(frame.Compose(80, 50).Rgn, 400, 300);
  const Mask bottomRight = OnPicture(frame.Compose(83, 50).Rgn, 400, 300);
  Mask mirrored(TRect{0, 0, 400, 300});
  for (int32_t y = 0; y < 300; ++y)
    for (int32_t x = 0; x < 400; ++x) mirrored.Set(399 - x, 299 - y, topLeft.Get(x, y));
  EXPECT_NE(bottomRight, mirrored);
}

TEST(RegionStyles, Style85IsThePictureOutsideTheShrinkingBox) {
  // At p = 50 the box of 85 is the box of 84, so 85 leaves exactly its four corners.
  RegionFrame frame(400, 300);
  const Mask inner = OnPicture(frame.Compose(84, 50).Rgn, 400, 300);
  const Mask outer = OnPicture(frame.Compose(85, 50).Rgn, 400, 300);
  Mask picture(TRect{0, 0, 400, 300});
  picture.AddRect(TRect{0, 0, 400, 300});
  EXPECT_EQ(outer, picture.Combined(inner, RegionOp::Diff));
  EXPECT_TRUE(outer.Get(0, 0));
  EXPECT_FALSE(outer.Get(200, 150));
}

TEST(RegionStyles, Style99IsWhereBothWeavesCover) {
  RegionFrame frame(160, 120);
  for (int p : {10, 30, 45, 50, 70, 90}) {
    const Mask a = OnPicture(frame.Compose(86, p).Rgn, 160, 120);
    const Mask b = OnPicture(frame.Compose(89, p).Rgn, 160, 120);
    const Mask both = OnPicture(frame.Compose(99, p).Rgn, 160, 120);
    EXPECT_EQ(both, a.Combined(b, RegionOp::Intersect)) << "p " << p;
  }
}

TEST(RegionStyles, TriangleStylesMatchTheReference) {
  RegionFrame frame(400, 300);
  for (int p : {10, 50, 90}) {
    const FrameContext& ctx = frame.Compose(117, p);
    const int32_t g = ctx.h / 5, gv = MulDiv(g, 300, 400);
    Mask want(TRect{0, 0, 400, 300});
    for (int32_t i = 0; i < 10; ++i)
      for (int32_t j = 0; j < 10; ++j) {
        const int32_t x0 = 400 * j / 10, y0 = 300 * i / 10;
        want.AddPolygon({{x0, y0}, {x0 + g, y0}, {x0, y0 + gv}});
      }
    EXPECT_EQ(OnPicture(ctx.Rgn, 400, 300), want) << "117 at " << p;

    const FrameContext& fan = frame.Compose(116, p);
    const int32_t h = fan.h, v = fan.v;
    Mask fanWant(TRect{0, 0, 400, 300});
    fanWant.AddPolygon({{200, 150}, {0, 300}, {0, 300 - v}});
    fanWant.AddPolygon({{0, 0}, {h, 0}, {200, 150}});
    fanWant.AddPolygon({{400 - h, 300}, {200, 150}, {400, 300}});
    fanWant.AddPolygon({{200, 150}, {400, 0}, {400, v}});
    EXPECT_EQ(OnPicture(fan.Rgn, 400, 300), fanWant) << "116 at " << p;
  }
}

TEST(RegionStyles, TriangleGridCoversThePictureAtFullProgress) {
  RegionFrame frame(400, 300);
  EXPECT_EQ(OnPicture(frame.Compose(117, 100).Rgn, 400, 300).Count(), 400 * 300);
}

TEST(RegionStyles, DissolveSquaresSitOnTheGrid) {
  // 1000 x 600 at p = 50: the grid step is 600 div 50 + 5 = 17, the squares 34 wide.
  RegionFrame start(1000, 600, 99);
  EXPECT_TRUE(start.Compose(127, 0).Rgn.IsEmpty());
  RegionFrame frame(1000, 600, 99);
  Random replay(99);
  const FrameContext& ctx = frame.Compose(127, 50);
  Mask want(TRect{0, 0, 1000, 600});
  for (int32_t x = 0; x < 1000; x += 17)
    for (int32_t y = 0; y < 600; y += 17)
      if (replay.Next(100) < 50) want.AddRect(TRect{x - 17, y - 17, x + 17, y + 17});
  EXPECT_EQ(OnPicture(ctx.Rgn, 1000, 600), want);
}

TEST(RegionStyles, FinishedRaggedSweepsHaveStraightEdges) {
  // Once the extent reaches the side no draw moves an edge: every seed gives the same
  // region, and on even sides the fronts meet without a gap.
  for (int style : {65, 66, 67, 68, 76, 77, 78, 79, 100, 104, 108, 109}) {
    RegionFrame even(204, 102, style);
    EXPECT_EQ(OnPicture(even.Compose(style, 100).Rgn, 204, 102).Count(), 204 * 102) << style;
    RegionFrame odd(203, 101, 1), other(203, 101, 2);
    EXPECT_EQ(odd.Compose(style, 100).Rgn, other.Compose(style, 100).Rgn) << style;
  }
  // Straight edges also part-way: with the extent forced to the side, no draw moves an edge.
  Region r;
  Random rng(3);
  RaggedRegion(r, rng, 120, 0, 120, 0, 1, 50);
  EXPECT_EQ(r, Region(TRect{0, 0, 120, 50}));
}

// Random styles: the same seed gives the same frame, and the random edges stay in bounds.
TEST(RandomRegionStyles, SameSeedSameFrame) {
  for (int style : {65, 66, 67, 68, 76, 77, 78, 79, 100, 103, 106, 109, 123, 124, 125, 126, 127}) {
    for (int p : {8, 52, 96}) {
      RegionFrame a(320, 200, 1234), b(320, 200, 1234), c(320, 200, 4321);
      const Region ra = a.Compose(style, p).Rgn;
      EXPECT_EQ(b.Compose(style, p).Rgn, ra) << style << " at " << p;
      if (p == 52) {
        EXPECT_NE(c.Compose(style, p).Rgn, ra) << style << " at " << p;
      }
    }
  }
}

// Where the front of a one-sided random style may lie, along its axis: every pixel at or
// beyond `solidFrom` is covered and none before `reachFrom` ("beyond" = away from the side
// the sweep enters from).
struct FrontCase {
  int style;
  bool columns, fromFar;
  std::function<int32_t(const FrameContext&)> solidDepth, reachDepth;  // distances from the entry side
};

class RegionRandomFrontTest : public ::testing::TestWithParam<FrontCase> {};

TEST_P(RegionRandomFrontTest, CoverageStaysWithinTheBounds) {
  const FrontCase& c = GetParam();
  for (int p : {4, 20, 50, 80, 96}) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      RegionFrame frame(350, 230, seed);
      const FrameContext& ctx = frame.Compose(c.style, p);
      const int32_t len = c.columns ? 230 : 350, across = c.columns ? 350 : 230;
      const int32_t solid = c.solidDepth(ctx), reach = c.reachDepth(ctx);
      const Mask covered = OnPicture(ctx.Rgn, 350, 230);
      for (int32_t a = 0; a < across; ++a)
        for (int32_t d = 0; d < len; ++d) {
          const int32_t along = c.fromFar ? len - 1 - d : d;  // d: depth from the entry side
          const bool in = c.columns ? covered.Get(a, along) : covered.Get(along, a);
          if (d < solid) {
            ASSERT_TRUE(in) << c.style << " p " << p << " depth " << d << " at " << a;
          }
          if (d >= reach) {
            ASSERT_FALSE(in) << c.style << " p " << p << " depth " << d << " at " << a;
          }
        }
    }
  }
}

// Ragged fronts move by at most J - 1 either way (J = side div 7); the fringe's cells reach
// at most K cells of Z pixels ahead of the solid front.
int32_t FringeReach(int32_t len) {
  const int32_t e = len / 10, z = std::max(e / 20, 2);
  return (e / z) * z;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, RegionRandomFrontTest,
    ::testing::Values(
        FrontCase{65, false, true, [](const FrameContext& c) { return c.h - (350 / 7 - 1); },
                  [](const FrameContext& c) { return c.h + 350 / 7 - 1; }},
        FrontCase{66, false, false, [](const FrameContext& c) { return c.h - (350 / 7 - 1); },
                  [](const FrameContext& c) { return c.h + 350 / 7 - 1; }},
        FrontCase{76, true, true, [](const FrameContext& c) { return c.v - (230 / 7 - 1); },
                  [](const FrameContext& c) { return c.v + 230 / 7 - 1; }},
        FrontCase{77, true, false, [](const FrameContext& c) { return c.v - (230 / 7 - 1); },
                  [](const FrameContext& c) { return c.v + 230 / 7 - 1; }},
        FrontCase{123, false, true, [](const FrameContext& c) { return c.h; },
                  [](const FrameContext& c) { return c.h + FringeReach(350); }},
        FrontCase{124, false, false, [](const FrameContext& c) { return c.h; },
                  [](const FrameContext& c) { return c.h + FringeReach(350); }},
        FrontCase{125, true, true, [](const FrameContext& c) { return c.v; },
                  [](const FrameContext& c) { return c.v + FringeReach(230); }},
        FrontCase{126, true, false, [](const FrameContext& c) { return c.v; },
                  [](const FrameContext& c) { return c.v + FringeReach(230); }}),
    [](const ::testing::TestParamInfo<FrontCase>& row) { return "Style" + std::to_string(row.param.style); });

// Binomial frequency within five standard deviations (and exact for certain events).
void ExpectFrequency(int hits, int trials, double p, const std::string& what) {
  const double f = static_cast<double>(hits) / trials;
  const double tolerance = 5 * std::sqrt(p * (1 - p) / trials) + 1e-12;
  EXPECT_NEAR(f, p, tolerance) << what;
}

TEST(RandomRegionStyles, FringeCellsAppearWithTheirProbabilities) {
  // One row of cells (picture 5 rows high), W = 2000 and A = 1000: depth E = 200, cells
  // Z = 10, K = 20 of them, the first T = 15 in the near part.
  constexpr int kTrials = 4000;
  std::vector<int> hits(21, 0);
  Random rng(8);
  Region r;
  for (int t = 0; t < kTrials; ++t) {
    FringeRegion(r, rng, 1000, 0, 2000, 0, 2, 5);
    for (int i = 1; i <= 20; ++i) hits[static_cast<size_t>(i)] += r.Contains(1000 + 10 * i - 5, 0);
  }
  for (int i = 1; i <= 20; ++i) {
    const double p = i <= 15 ? std::min(1.0, 2.0 / i) : 1.0 / i;
    ExpectFrequency(hits[static_cast<size_t>(i)], kTrials, p, "cell " + std::to_string(i));
  }
}

TEST(RandomRegionStyles, DissolveCoversTheExpectedShare) {
  // A pixel is covered when any of the four squares around its grid cell is drawn, so the
  // covered share of the interior is 1 - (1 - p)^4.
  for (int p : {10, 50, 90}) {
    Random rng(static_cast<uint64_t>(p));
    Region r;
    const int32_t z = 1000 / 50 + p / 10;
    const TRect interior{2 * z, 2 * z, 1000 - 2 * z, 1000 - 2 * z};
    int64_t covered = 0, total = 0;
    for (int t = 0; t < 20; ++t) {
      DissolveRegion(r, rng, 1000, 1000, p);
      Region inside;
      Combine(inside, r, Region(interior), RegionOp::Intersect);
      covered += inside.Area();
      total += int64_t{interior.Width()} * interior.Height();
    }
    const double want = 1 - std::pow(1 - p / 100.0, 4);
    EXPECT_NEAR(static_cast<double>(covered) / total, want, 0.02) << "p " << p;
  }
}

// Every style, several sizes and frames: the region is valid, building it twice gives the
// same region (no state carried between frames), and painting through it changes exactly
// the pixels of the picture inside it.
struct SizeCase {
  int32_t w, h;
};

class EveryRegionStyle : public ::testing::TestWithParam<SizeCase> {};

TEST_P(EveryRegionStyle, PaintsExactlyItsRegion) {
  const SizeCase size = GetParam();
  for (int style : AllRegionStyles()) {
    for (int p : {1, 4, 33, 50, 67, 96, 99}) {
      RegionFrame frame(size.w, size.h, static_cast<uint64_t>(style * 1000 + p));
      const FrameContext& ctx = frame.Draw(style, p);
      ASSERT_TRUE(ctx.RegionBuilt) << style;
      ASSERT_TRUE(ctx.Rgn.isValid()) << style << " at " << p;
      const Mask inside = OnPicture(ctx.Rgn, size.w, size.h);
      TRect changed{};
      for (int32_t y = 0; y < size.h; ++y)
        for (int32_t x = 0; x < size.w; ++x) {
          const TColor want = inside.Get(x, y) ? testing::NewColour(x, y) : testing::OldColour(x, y);
          ASSERT_EQ(frame.Screen().PixelColor(x, y), want) << style << " at " << p << " pixel " << x << "," << y;
          if (inside.Get(x, y)) changed = Union(changed, TRect{x, y, x + 1, y + 1});
        }
      EXPECT_EQ(Intersect(ctx.Touched, changed), changed) << style << " at " << p;
      EXPECT_EQ(Intersect(ctx.Touched, TRect{0, 0, size.w, size.h}), ctx.Touched) << style;

      if (style == 127 || (style >= 65 && style <= 68) || (style >= 76 && style <= 79) ||
          (style >= 100 && style <= 109) || style >= 123)
        continue;  // random styles draw fresh numbers every frame
      const Region first = ctx.Rgn;
      frame.Compose(style == 58 ? 117 : 58, 100 - p);
      EXPECT_EQ(frame.Compose(style, p).Rgn, first) << style << " at " << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryRegionStyle,
                         ::testing::Values(SizeCase{160, 120}, SizeCase{90, 131}, SizeCase{101, 67}, SizeCase{1, 1},
                                           SizeCase{3, 200}, SizeCase{257, 2}),
                         [](const ::testing::TestParamInfo<SizeCase>& row) {
                           return std::to_string(row.param.w) + "x" + std::to_string(row.param.h);
                         });

TEST(RegionStyles, OtherStylesBuildNothing) {
  RegionFrame frame(40, 30);
  for (int style : {0, 1, 57, 118, 122, 128, 255}) {
    const FrameContext& ctx = frame.Compose(style, 50);
    EXPECT_FALSE(ctx.RegionBuilt) << style;
  }
}

TEST(RegionStyles, EmptyPictureIsHarmless) {
  RegionFrame frame(0, 0);
  for (int style : AllRegionStyles()) {
    const FrameContext& ctx = frame.Draw(style, 50);
    EXPECT_TRUE(ctx.Touched.IsEmpty()) << style;
  }
}

}  // namespace
}  // namespace plume
