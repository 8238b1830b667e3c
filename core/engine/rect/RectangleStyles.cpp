#include "core/engine/rect/RectangleStyles.h"

#include "core/engine/Blit.h"
#include "core/engine/FrameContext.h"
#include "core/engine/rect/MirrorStretch.h"

namespace plume {

namespace {

const rect::RectStyleRow* FindRow(int style) {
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
  if (row.kind == rect::RectKind::Fold) q.k = row.foldAlongY ? FoldStripWidth(H, v) : FoldStripWidth(W, h);
  return q;
}

// Something other than the new picture in place went into `written`.
void NoteOverwrite(FrameContext& ctx, const TRect& written) {
  ctx.NewInPlace.DropMeeting(written);
  ctx.NewInPlaceBefore.DropMeeting(written);
}

bool InPlace(const TRect& d, const TRect& s) { return d == s && d.Left <= d.Right && d.Top <= d.Bottom; }

// Stretched parts lying side by side are drawn in one pass, the last one (the end step's)
// included, when the end step is to run.
bool DrawAllAtOnce(const FrameContext& ctx, const rect::RectStyleRow& row, const RectParts& parts, int n) {
  if (row.kind != rect::RectKind::Copy || n < 2 || ctx.Progress <= 0 || ctx.Progress >= 100) return false;
  for (int i = 0; i < n; ++i)
    if (InPlace(parts[static_cast<size_t>(i)].D, parts[static_cast<size_t>(i)].S)) return false;
  return true;
}

// Every part, the last included, in one row-by-row pass; each reported as written, all but
// the last invalidated as the parts drawn one by one are.
void DrawPartsInOnePass(FrameContext& ctx, const RectParts& parts, int n) {
  static_assert(rect::kMaxRectParts <= kMaxStretchParts);
  std::array<StretchPart, kMaxStretchParts> copies{};
  std::array<TRect, kMaxStretchParts> written{};
  for (int i = 0; i < n; ++i) copies[static_cast<size_t>(i)] = {parts[static_cast<size_t>(i)].D, parts[static_cast<size_t>(i)].S};
  StretchCopyParts(ctx.Screen, ctx.NewPicture, copies.data(), n, written.data());
  for (int i = 0; i < n; ++i) {
    ctx.Touch(written[static_cast<size_t>(i)]);
    NoteOverwrite(ctx, written[static_cast<size_t>(i)]);
    if (i + 1 < n) ctx.Invalidate(parts[static_cast<size_t>(i)].D);
  }
  ctx.LastPartDrawn = true;
}

// Every part but the last, one after the other; the last is left to the end step.
void DrawEarlierParts(FrameContext& ctx, const rect::RectStyleRow& row, const RectParts& parts, int n) {
  for (int i = 0; i + 1 < n; ++i) {
    const RectPartValue& p = parts[static_cast<size_t>(i)];
    if (row.kind == rect::RectKind::Fold && i == 0) {  // the mirrored strip
      const TRect written = MirrorStretch(ctx.Screen, p.D, ctx.NewPicture, row.mirrorX, row.mirrorY, p.S);
      ctx.Touch(written);
      NoteOverwrite(ctx, written);
    } else {
      DrawRectanglePart(ctx, p.D, p.S);
    }
    ctx.Invalidate(p.D);
  }
}

}  // namespace

void DrawRectanglePart(FrameContext& ctx, const TRect& d, const TRect& s) {
  if (!InPlace(d, s)) {
    const TRect written = StretchCopy(ctx.Screen, d, ctx.NewPicture, s);
    ctx.Touch(written);
    NoteOverwrite(ctx, written);
    return;
  }
  const TRect c = Intersect(Intersect(d, ctx.Screen.Bounds()), ctx.NewPicture.Bounds());
  if (c.IsEmpty()) return;
  // A wipe grows by a strip a frame: only the strip is new on the screen. Parts lie apart,
  // so the piece a part showed last frame is the one that meets it most.
  const TRect shown = LargestPieceIn(c, ctx.NewInPlaceBefore.Rects.data(), ctx.NewInPlaceBefore.Count);
  const auto copy = [&ctx](const TRect& r) {
    if (r.IsEmpty()) return;
    CopySameRect(ctx.Screen, ctx.NewPicture, r);
    ctx.Wrote(r);
  };
  if (shown.IsEmpty()) {
    copy(c);
  } else {
    copy(TRect{c.Left, c.Top, c.Right, shown.Top});
    copy(TRect{c.Left, shown.Bottom, c.Right, c.Bottom});
    copy(TRect{c.Left, shown.Top, shown.Left, shown.Bottom});
    copy(TRect{shown.Right, shown.Top, c.Right, shown.Bottom});
  }
  ctx.TouchKept(c);
  ctx.NewInPlace.Add(c);
}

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
// invalidated, at every progress; the last part is left in D and S for the end step, unless
// the parts were drawn together in one pass.
void ComposeRectangleStyle(FrameContext& ctx) {
  const rect::RectStyleRow* row = FindRow(ctx.Style);
  if (row == nullptr) return;
  RectParts parts;
  const int n = EvaluateRow(*row, VarsFor(*row, ctx.W, ctx.H, ctx.h, ctx.v), parts);
  if (DrawAllAtOnce(ctx, *row, parts, n))
    DrawPartsInOnePass(ctx, parts, n);
  else
    DrawEarlierParts(ctx, *row, parts, n);
  ctx.D = parts[static_cast<size_t>(n - 1)].D;
  ctx.S = parts[static_cast<size_t>(n - 1)].S;
}

}  // namespace plume
