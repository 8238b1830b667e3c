/*
 * Turns a rectangle-style number into destination and source rectangle pairs by evaluating that
 * style's row of formulas over W, H, h and v, plus a fold strip width for fold rows.
 * ComposeRectangleStyle copies every part but the last from the new picture onto the screen and
 * leaves the last pair in ctx.D and ctx.S. PlanRectangleCover evaluates the same row and collects
 * the rectangles those copies would cover. In both, a fold row's first part goes through
 * MirrorStretch and the other parts through StretchCopy.
 */
#include "Plumescreen/rect/RectangleStyles.h"

#include "Plumescreen/engine/Blit.h"
#include "Plumescreen/engine/FrameContext.h"
#include "Plumescreen/rect/MirrorStretch.h"

namespace plume {

namespace {

const rect::RectStyleRow* FindRow(int style) {
  // The style number is used directly as the table index, so anything outside the first and last
  // style gives null; callers then return 0 or draw nothing.
  if (style < rect::kFirstRectStyle || style > rect::kLastRectStyle) return nullptr;
  return &rect::kRectStyles[static_cast<size_t>(style)];
}

TRect Evaluate(const rect::RectFormula& f, const rect::FormulaVars& q) {
  return TRect{f.left.Eval(q), f.top.Eval(q), f.right.Eval(q), f.bottom.Eval(q)};
}

int EvaluateRow(const rect::RectStyleRow& row, const rect::FormulaVars& q, RectParts& out) {
  for (int32_t i = 0; i < row.partCount; ++i) {
    const rect::RectPart& p = row.parts[static_cast<size_t>(i)];
    out[static_cast<size_t>(i)] = {Evaluate(p.D, q), Evaluate(p.S, q)};
  }
  return row.partCount;
}

rect::FormulaVars VarsFor(const rect::RectStyleRow& row, int32_t W, int32_t H, int32_t h, int32_t v) {
  rect::FormulaVars q{W, H, h, v, 0};
  // Only fold rows get k, taken from H and v when folding along y, otherwise from W and h; every
  // other row keeps 0.
  if (row.kind == rect::RectKind::Fold) q.k = row.foldAlongY ? FoldStripWidth(H, v) : FoldStripWidth(W, h);
  return q;
}

}  // namespace

int EvaluateRectangleStyle(int style, int32_t W, int32_t H, int32_t h, int32_t v, RectParts& out) {
  const rect::RectStyleRow* row = FindRow(style);
  if (row == nullptr) return 0;
  return EvaluateRow(*row, VarsFor(*row, W, H, h, v), out);
}

int PlanRectangleCover(const FrameContext& ctx, TRect* out) {
  const rect::RectStyleRow* row = FindRow(ctx.Style);
  if (row == nullptr) return 0;
  RectParts parts;
  const int n = EvaluateRow(*row, VarsFor(*row, ctx.W, ctx.H, ctx.h, ctx.v), parts);
  // The last part is drawn by the end step, which runs only strictly inside the run.
  const int drawn = ctx.Progress > 0 && ctx.Progress < 100 ? n : n - 1;
  int count = 0;
  // The output takes at most kMaxRectCover rectangles, and parts whose cover is empty are not
  // stored, so the count can be lower than the parts drawn.
  for (int i = 0; i < drawn && count < kMaxRectCover; ++i) {
    const RectPartValue& p = parts[static_cast<size_t>(i)];
    const bool mirrored = row->kind == rect::RectKind::Fold && i == 0;
    const TRect c =
        mirrored ? MirrorStretchCover(ctx.Screen, p.D, ctx.NewPicture, row->mirrorX, row->mirrorY, p.S)
                 : StretchCopyCover(ctx.Screen, p.D, ctx.NewPicture, p.S);
    if (!c.IsEmpty()) out[count++] = c;
  }
  return count;
}

// Draws every part but the last into the screen, each reported as written and as
// invalidated, at every progress; the last part is left in D and S for the end step.
void ComposeRectangleStyle(FrameContext& ctx) {
  const rect::RectStyleRow* row = FindRow(ctx.Style);
  if (row == nullptr) return;
  RectParts parts;
  const int n = EvaluateRow(*row, VarsFor(*row, ctx.W, ctx.H, ctx.h, ctx.v), parts);
  for (int i = 0; i + 1 < n; ++i) {
    const RectPartValue& p = parts[static_cast<size_t>(i)];
    const bool mirrored = row->kind == rect::RectKind::Fold && i == 0;
    ctx.Touch(mirrored ? MirrorStretch(ctx.Screen, p.D, ctx.NewPicture, row->mirrorX, row->mirrorY, p.S)
                       : StretchCopy(ctx.Screen, p.D, ctx.NewPicture, p.S));
    ctx.Invalidate(p.D);
  }
  // The last part is handed on rather than drawn here, so that the end step can draw it.
  ctx.D = parts[static_cast<size_t>(n - 1)].D;
  ctx.S = parts[static_cast<size_t>(n - 1)].S;
}

}  // namespace plume
