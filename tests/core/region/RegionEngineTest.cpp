// The banded region engine: operations on named cases, builders against the per-pixel
// reference, and the storage reuse the frame loop relies on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/engine/region/Region.h"
#include "core/engine/region/RegionBuild.h"
#include "platform/Random.h"
#include "tests/core/region/MaskReference.h"

namespace plume {
namespace {

using testing::Mask;

// The rectangles go through a RectUnion and are built into a fresh Region, so overlapping or
// touching inputs come out in the engine's merged form.
Region FromRects(std::initializer_list<TRect> rects) {
  Region r;
  RectUnion u;
  for (const TRect& rect : rects) u.Add(rect);
  u.BuildInto(r);
  return r;
}

// Renders each band as [top,bottom: left-right ...] and returns "empty" when there are no bands,
// for readable failure messages.
std::string Describe(const Region& r) {
  std::string s;
  for (const Band& b : r.Bands()) {
    s += "[" + std::to_string(b.Top) + "," + std::to_string(b.Bottom) + ":";
    for (const Span& sp : r.SpansOf(b)) s += " " + std::to_string(sp.Left) + "-" + std::to_string(sp.Right);
    s += "]";
  }
  return s.empty() ? "empty" : s;
}

// One operation case: two lists of operand rectangles, the operation, and the expected rectangles.
// The expected rectangles are also built through RectUnion, so the comparison is region against
// region.
struct OpCase {
  const char* name;
  std::vector<TRect> a, b;
  RegionOp op;
  std::vector<TRect> expected;
  size_t expectedBoxes;  // the canonical form's box count
};

// Lets gtest print a failing row by its name instead of by its bytes.
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

// Does the same as FromRects, but takes a vector, which is the form the case rows store.
Region FromVector(const std::vector<TRect>& rects) {
  Region r;
  RectUnion u;
  for (const TRect& rect : rects) u.Add(rect);
  u.BuildInto(r);
  return r;
}

class RegionOpTest : public ::testing::TestWithParam<OpCase> {};

// Validity is checked first. The box count then fixes the band split: in BandsSplitAndRejoin,
// bands 0..10 and 20..30 have one span each and band 10..20 has two, so the count is 4.
TEST_P(RegionOpTest, GivesTheCanonicalResult) {
  const OpCase& c = GetParam();
  const Region a = FromVector(c.a), b = FromVector(c.b);
  Region out;
  Combine(out, a, b, c.op);
  const Region expected = FromVector(c.expected);
  EXPECT_TRUE(out.isValid()) << Describe(out);
  EXPECT_EQ(out, expected) << "got " << Describe(out) << "\nwant " << Describe(expected);
  EXPECT_EQ(out.BoxCount(), c.expectedBoxes) << Describe(out);
  EXPECT_EQ(out.Bounds(), expected.Bounds());
}

const TRect kBox{0, 0, 10, 10};

// The lambda names each instance after its row. Worked count for WideSpanOverAComb: bands 0..1 and
// 3..4 keep 5 teeth each, and band 1..3 merges the middle teeth into 3..14, leaving 3 spans, for
// 13 in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionOpTest,
    ::testing::Values(
        OpCase{"EmptyUnionBox", {}, {kBox}, RegionOp::Union, {kBox}, 1},
        OpCase{"BoxUnionEmpty", {kBox}, {}, RegionOp::Union, {kBox}, 1},
        OpCase{"EmptyIntersectBox", {}, {kBox}, RegionOp::Intersect, {}, 0},
        OpCase{"EmptyXorBox", {}, {kBox}, RegionOp::Xor, {kBox}, 1},
        OpCase{"EmptyMinusBox", {}, {kBox}, RegionOp::Diff, {}, 0},
        OpCase{"BoxMinusEmpty", {kBox}, {}, RegionOp::Diff, {kBox}, 1},
        OpCase{"DegenerateRectsAreEmpty", {{5, 5, 5, 9}, {3, 7, 9, 7}}, {kBox}, RegionOp::Intersect, {}, 0},
        OpCase{"AdjacentSideBySideMerge", {kBox}, {{10, 0, 20, 10}}, RegionOp::Union, {{0, 0, 20, 10}}, 1},
        OpCase{"AdjacentStackedMerge", {kBox}, {{0, 10, 10, 20}}, RegionOp::Union, {{0, 0, 10, 20}}, 1},
        OpCase{"AdjacentIntersectEmpty", {kBox}, {{10, 0, 20, 10}}, RegionOp::Intersect, {}, 0},
        OpCase{"AdjacentXorIsUnion", {kBox}, {{0, 10, 10, 20}}, RegionOp::Xor, {{0, 0, 10, 20}}, 1},
        OpCase{"TouchingCornersStayApart", {kBox}, {{10, 10, 20, 20}}, RegionOp::Union, {kBox, {10, 10, 20, 20}}, 2},
        OpCase{"TouchingCornersIntersectEmpty", {kBox}, {{10, 10, 20, 20}}, RegionOp::Intersect, {}, 0},
        OpCase{"NestedUnionIsOuter", {{0, 0, 20, 20}}, {{5, 5, 10, 10}}, RegionOp::Union, {{0, 0, 20, 20}}, 1},
        OpCase{"NestedIntersectIsInner", {{0, 0, 20, 20}}, {{5, 5, 10, 10}}, RegionOp::Intersect, {{5, 5, 10, 10}}, 1},
        OpCase{"NestedXorIsFrame", {{0, 0, 20, 20}}, {{5, 5, 10, 10}}, RegionOp::Xor,
               {{0, 0, 20, 5}, {0, 5, 5, 10}, {10, 5, 20, 10}, {0, 10, 20, 20}}, 4},
        OpCase{"InnerMinusOuterEmpty", {{5, 5, 10, 10}}, {{0, 0, 20, 20}}, RegionOp::Diff, {}, 0},
        OpCase{"OverlapXorLeavesTwoL", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, RegionOp::Xor,
               {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}, 4},
        OpCase{"XorOfEqualIsEmpty", {kBox}, {kBox}, RegionOp::Xor, {}, 0},
        OpCase{"BandsSplitAndRejoin", {{0, 0, 10, 30}}, {{20, 10, 30, 20}}, RegionOp::Union,
               {{0, 0, 10, 30}, {20, 10, 30, 20}}, 4},
        OpCase{"DisjointBoundsUnion", {{0, 0, 5, 5}}, {{100, 100, 105, 105}}, RegionOp::Union,
               {{0, 0, 5, 5}, {100, 100, 105, 105}}, 2},
        OpCase{"WideSpanOverAComb", {{0, 0, 2, 4}, {4, 0, 6, 4}, {8, 0, 10, 4}, {12, 0, 14, 4}, {16, 0, 18, 4}},
               {{3, 1, 13, 3}}, RegionOp::Union,
               {{0, 0, 2, 4}, {4, 0, 6, 4}, {8, 0, 10, 4}, {12, 0, 14, 4}, {16, 0, 18, 4}, {3, 1, 14, 3}}, 13},
        OpCase{"NegativeCoordinates", {{-20, -20, -5, -5}}, {{-10, -10, 10, 10}}, RegionOp::Intersect,
               {{-10, -10, -5, -5}}, 1}),
    [](const ::testing::TestParamInfo<OpCase>& row) { return std::string(row.param.name); });

// The output region is passed as the left operand, the right operand, or all three arguments. Each
// time it must equal the result built into separate storage. Union with itself leaves a unchanged,
// and xor with itself empties it.
TEST(RegionAliasing, ResultMayBeAnOperand) {
  const Region a = FromRects({{0, 0, 10, 10}, {20, 0, 30, 10}});
  const Region b = FromRects({{5, 5, 25, 15}});
  for (RegionOp op : {RegionOp::Union, RegionOp::Intersect, RegionOp::Xor, RegionOp::Diff}) {
    Region expected;
    Combine(expected, a, b, op);
    Region left = a;
    Combine(left, left, b, op);
    EXPECT_EQ(left, expected) << static_cast<int>(op);
    Region right = b;
    Combine(right, a, right, op);
    EXPECT_EQ(right, expected) << static_cast<int>(op);
  }
  Region self = a;
  Combine(self, self, self, RegionOp::Union);
  EXPECT_EQ(self, a);
  Combine(self, self, self, RegionOp::Xor);
  EXPECT_TRUE(self.IsEmpty());
}

TEST(RegionQueries, ContainsAndAreaFollowTheSpans) {
  const Region r = FromRects({{0, 0, 10, 10}, {5, 5, 20, 20}});
  // The window reaches two pixels past the shapes on each side, so Contains is also checked where
  // it must be false.
  const Mask m = Mask::Of(r, TRect{-2, -2, 22, 22});
  for (int32_t y = -2; y < 22; ++y)
    for (int32_t x = -2; x < 22; ++x) ASSERT_EQ(r.Contains(x, y), m.Get(x, y)) << x << "," << y;
  EXPECT_EQ(r.Area(), m.Count());
  // The squares have areas 100 and 225 and overlap in a 5x5 block counted twice, so the area is
  // 300.
  EXPECT_EQ(r.Area(), 100 + 225 - 25);
}

// Shapes whose pixels must not depend on how the edges are rounded.
struct ShapeCase {
  const char* name;
  std::vector<PolyPoint> polygon;
  int64_t area;  // -1: compare with the reference only
};

class RegionPolygonTest : public ::testing::TestWithParam<ShapeCase> {};

// The fill is compared pixel by pixel with the winding-rule reference over a window that holds
// every case's points with a margin of 5. The area is compared only when the row gives one.
TEST_P(RegionPolygonTest, MatchesTheReference) {
  const ShapeCase& c = GetParam();
  Region r;
  PolygonFill fill;
  fill.AddPolygon(c.polygon.data(), c.polygon.size());
  fill.BuildInto(r);
  EXPECT_TRUE(r.isValid());
  const TRect area{-5, -5, 45, 45};
  Mask want(area);
  want.AddPolygon(c.polygon);
  const Mask got = Mask::Of(r, area);
  EXPECT_EQ(got, want) << want.FirstDifference(got);
  if (c.area >= 0) {
    EXPECT_EQ(r.Area(), c.area);
  }
}

// Collinear, repeated and flat inputs must all produce zero area. DoubleWoundSquare has winding 2
// inside but still counts its 100 pixels once.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionPolygonTest,
    ::testing::Values(
        ShapeCase{"AxisSquare", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        ShapeCase{"SquareTurnedTheOtherWay", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100},
        ShapeCase{"CollinearTriangleIsEmpty", {{0, 0}, {10, 10}, {20, 20}, {0, 0}}, 0},
        ShapeCase{"RepeatedPointIsEmpty", {{3, 3}, {3, 3}, {3, 3}}, 0},
        ShapeCase{"FlatTriangleIsEmpty", {{0, 5}, {30, 5}, {12, 5}}, 0},
        ShapeCase{"RightTriangle", {{0, 0}, {20, 0}, {0, 20}, {0, 0}}, -1},
        // A pentagram: even-odd filling would leave the centre open, non-zero fills it.
        ShapeCase{"StarCentreFilled", {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}}, -1},
        // Two loops of the same orientation overlapping: winding 2 stays inside.
        ShapeCase{"DoubleWoundSquare", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100}),
    [](const ::testing::TestParamInfo<ShapeCase>& row) { return std::string(row.param.name); });

// Checks the star's centre with Contains directly, so this result does not depend on the Mask
// reference.
TEST(RegionPolygonFill, StarCentreIsInside) {
  const std::vector<PolyPoint> star{{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
  Region r;
  PolygonFill fill;
  fill.AddPolygon(star.data(), star.size());
  fill.BuildInto(r);
  EXPECT_TRUE(r.Contains(20, 20));
}

TEST(RegionPolygonFill, UnionOfOppositeWindingsKeepsTheOverlap) {
  // Each polygon counts its own winding: a clockwise and an anticlockwise square that
  // overlap do not cancel where they meet.
  Region r;
  PolygonFill fill;
  const PolyPoint cw[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const PolyPoint ccw[] = {{5, 5}, {5, 15}, {15, 15}, {15, 5}};
  fill.AddPolygon(cw, 4);
  fill.AddPolygon(ccw, 4);
  fill.BuildInto(r);
  // The expected result is the plain union of the two squares, so the overlap 5..10 stays filled
  // even though the windings there are opposite.
  EXPECT_EQ(r, FromRects({{0, 0, 10, 10}, {5, 5, 15, 15}}));
}

struct RoundCase {
  const char* name;
  TRect r;
  int32_t ew, eh;
};

class RegionRoundRectTest : public ::testing::TestWithParam<RoundCase> {};

// RoundRectRegion is compared with the definition-based reference over a window that encloses
// every case's box.
TEST_P(RegionRoundRectTest, MatchesTheReference) {
  const RoundCase& c = GetParam();
  Region r;
  RoundRectRegion(r, c.r, c.ew, c.eh);
  EXPECT_TRUE(r.isValid());
  const TRect area{-60, -60, 160, 160};
  Mask want(area);
  want.AddRoundRect(c.r, c.ew, c.eh);
  EXPECT_EQ(Mask::Of(r, area), want) << want.FirstDifference(Mask::Of(r, area));
}

// The rows cover zero corners (a plain rectangle), ellipses capped to the box, swapped edges that
// must be normalised, zero height (empty) and a one-pixel box.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionRoundRectTest,
    ::testing::Values(RoundCase{"SquareCorners", {0, 0, 50, 40}, 0, 0},
                      RoundCase{"SmallCorners", {0, 0, 50, 40}, 10, 6},
                      RoundCase{"OddEllipse", {3, 7, 58, 48}, 17, 11},
                      RoundCase{"FullEllipse", {0, 0, 60, 40}, 60, 40},
                      RoundCase{"EllipseWiderThanBoxIsCapped", {0, 0, 40, 100}, 400, 30},
                      RoundCase{"EllipseTallerThanBoxIsCapped", {-50, -5, 100, 105}, 150, 1000},
                      RoundCase{"MirroredCornersNormalised", {50, 40, 0, 0}, 20, 20},
                      RoundCase{"NoHeight", {0, 10, 50, 10}, 10, 10},
                      RoundCase{"OnePixel", {5, 5, 6, 6}, 1, 1}),
    [](const ::testing::TestParamInfo<RoundCase>& row) { return std::string(row.param.name); });

// An ellipse wider than the box must give the same region as one exactly as wide as the box,
// matching the reference's cap of min(|ew|, width).
TEST(RegionRoundRect, CappedEllipseEqualsTheBoxSizedOne) {
  Region capped, exact;
  RoundRectRegion(capped, {0, 0, 40, 100}, 4000, 30);
  RoundRectRegion(exact, {0, 0, 40, 100}, 40, 30);
  EXPECT_EQ(capped, exact);
}

// Ellipses far beyond screen size, whose edge test needs more than 64 bits: along their
// edge the rows still match the reference pixel for pixel.
TEST(RegionRoundRect, HugeEllipseEdgesMatchTheReference) {
  struct HugeCase {
    TRect box;
    int32_t ew, eh;
    TRect clip;  // a small window on the edge
  };
  // Each clip window is 200 pixels on a side.
  const HugeCase cases[] = {
      {{-1000000000, -1000000000, 1000000000, 1000000000}, 2000000000, 2000000000,
       {707106681, 707106681, 707106881, 707106881}},
      {{-1000000000, -1000000000, 1000000000, 1000000000}, 2000000000, 2000000000,
       {342020043, -939692721, 342020243, -939692521}},
      {{-1000000000, -750000000, 1000000000, 750000000}, 2000000000, 1500000000,
       {707106681, 530329986, 707106881, 530330186}},
      {{0, 0, 2100000000, 1900000000}, 1999999999, 1799999999, {292893119, 263603797, 292893319, 263603997}},
  };
  for (const HugeCase& c : cases) {
    Region r;
    // The clip is passed in, so only rows and columns inside the window are built. The reference
    // rasterises over the same window.
    RoundRectRegion(r, c.box, c.ew, c.eh, c.clip);
    ASSERT_TRUE(r.isValid());
    Mask want(c.clip);
    want.AddRoundRect(c.box, c.ew, c.eh);
    // A count strictly between zero and the full window shows that the window straddles the curve,
    // so the comparison is not trivially all-in or all-out.
    EXPECT_GT(want.Count(), 0);
    EXPECT_LT(want.Count(), int64_t{c.clip.Width()} * c.clip.Height());
    EXPECT_EQ(Mask::Of(r, c.clip), want) << want.FirstDifference(Mask::Of(r, c.clip));
  }
}

// Building with a clip must give exactly the unclipped region intersected with the clip rectangle.
TEST(RegionRoundRect, ClipLeavesOutRowsAndColumns) {
  Region clipped, whole;
  const TRect clip{0, 0, 30, 20};
  RoundRectRegion(clipped, {-100, -100, 100, 100}, 120, 80, clip);
  RoundRectRegion(whole, {-100, -100, 100, 100}, 120, 80);
  Region expected;
  Combine(expected, whole, Region(clip), RegionOp::Intersect);
  EXPECT_EQ(clipped, expected);
}

// Seeded random shapes and operations, banded engine against the per-pixel reference.
TEST(RegionAgainstReference, RandomRectUnionsAndOperations) {
  // Rectangles may extend past this window. Mask::Set and Mask::Of both drop pixels outside it, so
  // only the window is compared.
  const TRect area{-10, -10, 90, 90};
  // A fixed seed makes every trial reproducible.
  Random rng(2024);
  auto randomRects = [&rng](Region& out, Mask& mask, int count) {
    RectUnion u;
    for (int i = 0; i < count; ++i) {
      const int32_t l = rng.Next(90) - 5, t = rng.Next(90) - 5;
      // rng.Next(25) can return 0, so some rectangles are empty and must add nothing.
      const TRect r{l, t, l + rng.Next(25), t + rng.Next(25)};
      u.Add(r);
      mask.AddRect(r);
    }
    u.BuildInto(out);
  };
  for (int trial = 0; trial < 200; ++trial) {
    Region a, b;
    Mask ma(area), mb(area);
    // Trials 0 to 99 use up to 8 rectangles; later trials use up to 80, which gives dense overlaps
    // and many bands.
    randomRects(a, ma, 1 + rng.Next(trial < 100 ? 8 : 80));
    randomRects(b, mb, 1 + rng.Next(trial < 100 ? 8 : 80));
    ASSERT_TRUE(a.isValid());
    // Only a is compared with its mask directly. b is checked through the four operation results.
    ASSERT_EQ(Mask::Of(a, area), ma) << "trial " << trial << ": " << ma.FirstDifference(Mask::Of(a, area));
    for (RegionOp op : {RegionOp::Union, RegionOp::Intersect, RegionOp::Xor, RegionOp::Diff}) {
      Region out;
      Combine(out, a, b, op);
      ASSERT_TRUE(out.isValid()) << "trial " << trial << " op " << static_cast<int>(op);
      const Mask want = ma.Combined(mb, op);
      ASSERT_EQ(Mask::Of(out, area), want) << "trial " << trial << " op " << static_cast<int>(op);
    }
  }
}

TEST(RegionAgainstReference, RandomRoundRectsAndTriangles) {
  const TRect area{-20, -20, 120, 120};
  Random rng(77);
  for (int trial = 0; trial < 150; ++trial) {
    // The box corners are drawn independently, so left may exceed right. This exercises
    // normalisation, and corner sizes up to 159 exercise the cap.
    const TRect box{rng.Next(120) - 20, rng.Next(120) - 20, rng.Next(120) - 20, rng.Next(120) - 20};
    const int32_t ew = rng.Next(160), eh = rng.Next(160);
    Region rr;
    RoundRectRegion(rr, box, ew, eh);
    Mask mrr(area);
    mrr.AddRoundRect(box, ew, eh);
    ASSERT_TRUE(rr.isValid());
    ASSERT_EQ(Mask::Of(rr, area), mrr) << "trial " << trial << ": " << mrr.FirstDifference(Mask::Of(rr, area));

    std::vector<PolyPoint> pts;
    // Each trial uses a polygon of 3 to 6 random points, which may cross itself.
    const int n = 3 + rng.Next(4);
    for (int i = 0; i < n; ++i) pts.push_back({rng.Next(130) - 15, rng.Next(130) - 15});
    Region poly;
    PolygonFill fill;
    fill.AddPolygon(pts.data(), pts.size());
    fill.BuildInto(poly);
    Mask mpoly(area);
    mpoly.AddPolygon(pts);
    ASSERT_TRUE(poly.isValid());
    ASSERT_EQ(Mask::Of(poly, area), mpoly) << "trial " << trial << ": " << mpoly.FirstDifference(Mask::Of(poly, area));

    Region x;
    // An operation between a round rectangle and a polygon is checked against the xor of the two
    // reference masks.
    Combine(x, rr, poly, RegionOp::Xor);
    ASSERT_EQ(Mask::Of(x, area), mrr.Combined(mpoly, RegionOp::Xor)) << "trial " << trial;
  }
}

TEST(RegionRectUnion, ManyRectanglesTakeTheLinearSortAndStillMatch) {
  // Enough rectangles for the counting sort, placed as a dissolve places its squares.
  const TRect area{-8, -8, 208, 108};
  Random rng(5);
  RectUnion u;
  Mask want(area);
  for (int32_t x = 0; x < 200; x += 4)
    for (int32_t y = 0; y < 100; y += 4)
      if (rng.Next(3) == 0) {
        // The rectangles are 8 to 10 wide on a stride of 4, so each one overlaps its neighbours.
        const TRect r{x - 4, y - 4, x + 4 + rng.Next(3), y + 4};
        u.Add(r);
        want.AddRect(r);
      }
  // Fails early if the random placement produced 64 or fewer rectangles.
  ASSERT_GT(u.Count(), 64u);
  Region r;
  u.BuildInto(r);
  EXPECT_TRUE(r.isValid());
  EXPECT_EQ(Mask::Of(r, area), want) << want.FirstDifference(Mask::Of(r, area));
}

TEST(RegionStorage, RebuildingKeepsCapacity) {
  // The frame loop rebuilds the same region every frame; after the first frame no build
  // should need fresh storage, which shows as stable data addresses.
  Region r;
  RectUnion u;
  // Clears the union and adds 300 staggered rectangles. The shift moves them one pixel, so
  // consecutive builds differ.
  auto build = [&](int shift) {
    u.Clear();
    for (int32_t i = 0; i < 300; ++i) u.Add(TRect{i * 3 + shift, i, i * 3 + 2 + shift, i + 5});
    u.BuildInto(r);
  };
  build(0);
  build(1);
  // The span data address is taken after both shapes have been built once, when the storage has
  // grown to the larger of the two.
  const Span* before = r.SpansOf(r.Bands()[0]).data();
  build(0);
  build(1);
  // The same address after rebuilding both shapes shows that the span storage was reused rather
  // than reallocated.
  EXPECT_EQ(r.SpansOf(r.Bands()[0]).data(), before);
}

}  // namespace
}  // namespace plume
