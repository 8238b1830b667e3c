// The region transition family: builds the frame's region from the style table and draws
// the incoming picture through it.
#include <array>

#include "core/engine/FrameContext.h"
#include "core/engine/region/Region.h"
#include "core/engine/region/RegionBuild.h"
#include "core/engine/region/RegionBuilders.h"
#include "core/engine/region/RegionPaint.h"
#include "core/engine/region/RegionStyleTable.h"
#include "core/engine/region/ShownRegion.h"

namespace plume {

namespace {

using ShapeBuilder = void (*)(FrameContext& ctx, const RegionStyleRow& row, const FrameTerms& q);

// Used as the clip for round rectangles and triangles, and as the other operand of the xor.
TRect PictureRect(const FrameTerms& q) { return TRect{0, 0, q.W, q.H}; }

PolyPoint Evaluate(const TermPoint& p, const FrameTerms& q) { return PolyPoint{p.X.Eval(q), p.Y.Eval(q)}; }

void BuildNothing(FrameContext&, const RegionStyleRow&, const FrameTerms&) {}

// Args 0 to 3 give the box corners and Args 4 and 5 the ellipse's width and height, each evaluated
// for this frame.
void BuildRoundRect(FrameContext& ctx, const RegionStyleRow& row, const FrameTerms& q) {
  const auto& a = row.Args;
  const TRect box{a[0].Eval(q), a[1].Eval(q), a[2].Eval(q), a[3].Eval(q)};
  const TRect picture = PictureRect(q);
  if (row.With != Combo::XorWithPicture) {
    RoundRectRegion(ctx.Rgn, box, a[4].Eval(q), a[5].Eval(q), picture);
    return;
  }
  // The shape is built in First and the picture rectangle in Second, so the output region
  // `ctx.Rgn` is never one of `Combine`'s operands.
  RegionScratch& scratch = ctx.Rgn.Scratch();
  RoundRectRegion(scratch.First, box, a[4].Eval(q), a[5].Eval(q), picture);
  scratch.Second.SetRect(picture);
  Combine(ctx.Rgn, scratch.Second, scratch.First, RegionOp::Xor);
}

void BuildStrip(FrameContext& ctx, const RegionStyleRow& row, const FrameTerms& q) {
  const int32_t A = row.Args[0].Eval(q), B = row.Args[1].Eval(q), lead = row.Args[2].Eval(q);
  if (row.With != Combo::IntersectWithStrip) {
    StripRegion(ctx.Rgn, A, B, q.W, row.CodeV, row.CodeH, lead, q.H);
    return;
  }
  // Both strip regions share A, B and the lead and differ only in their codes. Only cells covered
  // by both survive the intersection.
  RegionScratch& scratch = ctx.Rgn.Scratch();
  StripRegion(scratch.First, A, B, q.W, row.CodeV, row.CodeH, lead, q.H);
  StripRegion(scratch.Second, A, B, q.W, row.CodeV2, row.CodeH2, lead, q.H);
  Combine(ctx.Rgn, scratch.First, scratch.Second, RegionOp::Intersect);
}

void BuildRagged(FrameContext& ctx, const RegionStyleRow& row, const FrameTerms& q) {
  RaggedRegion(ctx.Rgn, ctx.Rng, row.Args[0].Eval(q), row.Args[1].Eval(q), q.W, row.CodeV, row.CodeH, q.H);
}

void BuildFringe(FrameContext& ctx, const RegionStyleRow& row, const FrameTerms& q) {
  FringeRegion(ctx.Rgn, ctx.Rng, row.Args[0].Eval(q), row.Args[1].Eval(q), q.W, row.CodeV, row.CodeH, q.H);
}

void BuildDissolve(FrameContext& ctx, const RegionStyleRow&, const FrameTerms& q) {
  DissolveRegion(ctx.Rgn, ctx.Rng, q.W, q.H, ctx.Progress);
}

void BuildTriangles(FrameContext& ctx, const RegionStyleRow& row, const FrameTerms& q) {
  PolygonFill& fill = ctx.Rgn.Scratch().Polygons;
  fill.Clear();
  for (int i = 0; i < row.TriCount; ++i) {
    const TermTriangle& t = row.Tri[static_cast<size_t>(i)];
    fill.AddTriangle(Evaluate(t[0], q), Evaluate(t[1], q), Evaluate(t[2], q));
  }
  fill.BuildInto(ctx.Rgn, PictureRect(q));
}

// Ten by ten triangles, one in each cell's top-left corner, whose legs grow to two cells
// so that at the end each hypotenuse passes through its cell's far corner.
void BuildTriangleGrid(FrameContext& ctx, const RegionStyleRow&, const FrameTerms& q) {
  // The legs are g wide and gv = g * H / W tall, so the triangles follow the picture's aspect.
  // With W = 640, H = 480 and h = 320, g is 64 and gv is 48.
  const int32_t g = q.h / 5;
  const int32_t gv = MulDiv(g, q.H, q.W);
  PolygonFill& fill = ctx.Rgn.Scratch().Polygons;
  fill.Clear();
  for (int32_t i = 0; i < 10; ++i) {
    for (int32_t j = 0; j < 10; ++j) {
      // The products are widened to 64 bits so W * j cannot overflow. Each cell edge is W * j / 10
      // rounded down, so cells meet without gaps even when W is not a multiple of 10.
      const int32_t x0 = static_cast<int32_t>(int64_t{q.W} * j / 10);
      const int32_t y0 = static_cast<int32_t>(int64_t{q.H} * i / 10);
      fill.AddTriangle({x0, y0}, {x0 + g, y0}, {x0, y0 + gv});
    }
  }
  fill.BuildInto(ctx.Rgn, PictureRect(q));
}

// Indexed by Shape, so the order here must follow the enumerators.
constexpr std::array<ShapeBuilder, static_cast<size_t>(Shape::Count)> kShapeBuilders = {
    BuildNothing,  BuildRoundRect, BuildStrip,     BuildRagged,
    BuildFringe,   BuildDissolve,  BuildTriangles, BuildTriangleGrid,
};

}  // namespace

// Returns without touching RegionBuilt when the style has no row. W2 and H2 are derived here as
// halves rounded toward zero. The region is cleared before the builder runs.
void ComposeRegionStyle(FrameContext& ctx) {
  const RegionStyleRow* row = RegionStyleOf(ctx.Style);
  if (row == nullptr) return;
  const FrameTerms q{ctx.W, ctx.H, ctx.h, ctx.v, ctx.W / 2, ctx.H / 2, ctx.N};
  ctx.Rgn.Clear();
  kShapeBuilders[static_cast<size_t>(row->Kind)](ctx, *row, q);
  ctx.RegionBuilt = true;
}

// Skipped unless `ComposeRegionStyle` built a region. The bounds that `PaintThrough` may have
// written go to `Touch`.
void PaintThroughRegion(FrameContext& ctx) {
  if (!ctx.RegionBuilt) return;
  ctx.Touch(PaintThrough(ctx.Screen, ctx.NewPicture, ctx.Rgn));
}

// When a shown-region object is set, it ends the frame instead of the direct paint.
void EndRegionStyle(FrameContext& ctx) {
  if (ctx.Shown != nullptr)
    ctx.Shown->EndFrame(ctx);
  else
    PaintThroughRegion(ctx);
}

}  // namespace plume
