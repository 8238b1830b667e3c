#include "core/engine/region/ShownRegion.h"

#include "core/engine/region/RegionPaint.h"

namespace plume {

namespace {

// Reports the spans of `rgn` as written: a few rectangles that follow its shape (a ring's
// sides, not the box around it), merged where they lie close.
void WroteRegion(FrameContext& ctx, const Region& rgn) {
  // Most spans lie inside the rectangle the one before went into, which still holds them:
  // what the written rectangles cover only grows.
  TRect held{};
  for (const Band& b : rgn.Bands())
    for (const Span& s : rgn.SpansOf(b)) {
      const TRect r{s.Left, b.Top, s.Right, b.Bottom};
      if (Intersect(held, r) != r) held = ctx.Wrote(r);
    }
}

}  // namespace

void ShownRegion::EndFrame(FrameContext& ctx) {
  const bool changeOnly = known_ && ctx.RegionBuilt;
  known_ = false;  // until this frame is done
  if (changeOnly) {
    PaintChange(ctx);
  } else {
    RestoreOutsideRegion(ctx);
    PaintThroughRegion(ctx);
  }
  if (ctx.RegionBuilt) {
    shown_ = ctx.Rgn;
    known_ = true;
  }
}

void ShownRegion::RestoreOutsideRegion(FrameContext& ctx) {
  const TRect whole = ctx.Screen.Bounds();
  previousBuild_.Clear();
  for (int i = 0; i < ctx.ToRestore.Count; ++i)
    previousBuild_.Add(Intersect(ctx.ToRestore.Rects[static_cast<size_t>(i)], whole));
  previousBuild_.BuildInto(previousRgn_);
  Combine(restoreRgn_, previousRgn_, ctx.Rgn, RegionOp::Diff);
  PaintThrough(ctx.Screen, ctx.OldScreen, restoreRgn_);
  ctx.Restored = ctx.ToRestore;
}

void ShownRegion::PaintChange(FrameContext& ctx) {
  Combine(restoreRgn_, ctx.Rgn, shown_, RegionOp::Diff);  // newly covered
  PaintThrough(ctx.Screen, ctx.NewPicture, restoreRgn_);
  WroteRegion(ctx, restoreRgn_);
  Combine(restoreRgn_, shown_, ctx.Rgn, RegionOp::Diff);  // uncovered again
  PaintThrough(ctx.Screen, ctx.OldScreen, restoreRgn_);
  WroteRegion(ctx, restoreRgn_);
  // The screen holds the new picture throughout the region, as a full paint would leave it;
  // only the two differences changed pixels.
  ctx.TouchKept(ctx.Rgn.Bounds());
}

}  // namespace plume
