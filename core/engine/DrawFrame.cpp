#include "core/engine/DrawFrame.h"

#include <algorithm>
#include <array>

#include "core/engine/Blit.h"
#include "core/engine/region/RegionPaint.h"

namespace plume {

FrameQuantities ComputeFrameQuantities(int32_t W, int32_t H, int progress, int step) {
  FrameQuantities q;
  q.W = W;
  q.H = H;
  if (W <= 0 || H <= 0) return q;
  if (W >= H) {
    q.h = MulDiv(W, progress, 100);
    q.v = MulDiv(q.h, H, W);
  } else {
    q.v = MulDiv(H, progress, 100);
    q.h = MulDiv(q.v, W, H);
  }
  q.N = MulDiv(std::max(W, H), step, 90);
  return q;
}

namespace {

bool RunHook(const FrameHooks* hooks, std::function<bool()> FrameHooks::*which) {
  return hooks != nullptr && (hooks->*which) && (hooks->*which)();
}

// Style 0: the caller's drawing, or the new picture at once. A reverse run ends on the
// old display instead, which the screen already shows; setting 100 there would never
// reach the reverse run's end value.
void ComposeImmediate(FrameContext& ctx) {
  if (RunHook(ctx.Hooks, &FrameHooks::CustomDraw)) {
    ctx.Touch(ctx.Screen.Bounds());
    return;
  }
  if (ctx.Reverse) {
    ctx.Progress = 0;
    return;
  }
  ctx.Progress = 100;  // the end step draws the new picture whole
}

// End steps for progress strictly between 0 and 100. With no region built (style 0
// drawn by the caller) nothing is added over the caller's frame.
void EndThroughRegion(FrameContext& ctx) {
  if (ctx.RegionBuilt) PaintThroughRegion(ctx);
}
void EndWithRectangleCopy(FrameContext& ctx) {
  if (!ctx.LastPartDrawn) DrawRectanglePart(ctx, ctx.D, ctx.S);
}
void EndWithNothing(FrameContext&) {}

// Copies `r` from the old display except where it meets the `n` rectangles of `cover`,
// adding what it copied to `restored`.
void RestoreOutside(Bitmap& screen, const Bitmap& old, const TRect& r, const TRect* cover, int n,
                    TouchedArea& restored) {
  if (r.IsEmpty()) return;
  if (n == 0) {
    CopySameRect(screen, old, r);
    restored.Add(r);
    return;
  }
  const TRect c = Intersect(r, cover[0]);
  if (c.IsEmpty()) {
    RestoreOutside(screen, old, r, cover + 1, n - 1, restored);
    return;
  }
  RestoreOutside(screen, old, TRect{r.Left, r.Top, r.Right, c.Top}, cover + 1, n - 1, restored);
  RestoreOutside(screen, old, TRect{r.Left, c.Bottom, r.Right, r.Bottom}, cover + 1, n - 1, restored);
  RestoreOutside(screen, old, TRect{r.Left, c.Top, c.Left, c.Bottom}, cover + 1, n - 1, restored);
  RestoreOutside(screen, old, TRect{c.Right, c.Top, r.Right, c.Bottom}, cover + 1, n - 1, restored);
}

// What this frame writes whole whatever the screen holds, so it need not be restored.
// Only styles that never read the screen qualify. `direct` is set when a pixel style is
// to compose from both pictures itself instead of over a restored screen.
int PlanCover(FrameContext& ctx, StyleFamily family, TRect* cover, bool& direct) {
  direct = false;
  const TRect whole = ctx.Screen.Bounds();
  switch (family) {
    case StyleFamily::Rectangle:
      if (ctx.Progress == 100) break;  // the end step draws the new picture whole
      return PlanRectangleCover(ctx, cover);
    case StyleFamily::Pixel:
      direct = ctx.Progress < 100;
      break;
    case StyleFamily::Region:
      if (ctx.Progress == 100) break;  // the end step draws the new picture whole
      return 0;
    case StyleFamily::Immediate:
      // Forward and with no handler drawing instead, style 0 ends in this frame, whose end
      // step draws the new picture whole.
      if (ctx.Reverse || (ctx.Hooks != nullptr && ctx.Hooks->CustomDraw)) return 0;
      break;
    default:
      return 0;
  }
  cover[0] = whole;
  return 1;
}

struct FamilySteps {
  void (*Compose)(FrameContext&);
  void (*End)(FrameContext&);
};

// Indexed by StyleFamily.
constexpr std::array<FamilySteps, kStyleFamilyCount> kFamilySteps{{
    {ComposeImmediate, EndThroughRegion},             // Immediate
    {ComposeRectangleStyle, EndWithRectangleCopy},    // Rectangle
    {ComposeRegionStyle, EndThroughRegion},           // Region
    {ComposePixelStyle, EndWithNothing},              // Pixel
}};

// What a frame may have changed: what its restore copied and what it wrote itself.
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

TouchedArea DamageOf(const TouchedArea& restored, const TouchedArea& written) {
  TouchedArea damage = restored;
  for (int i = 0; i < written.Count; ++i) damage.Add(written.Rects[static_cast<size_t>(i)]);
  return damage;
}

}  // namespace

FrameComposer::FrameComposer(Bitmap& screen, const Bitmap& oldScreen, const Bitmap& newPicture,
                             Random& rng)
    : screen_(screen), old_(oldScreen), new_(&newPicture), rng_(rng) {
  restore_.Set(screen.Bounds());
}

FrameOutcome FrameComposer::DrawFrame(int style, int progress, int step, InvalidateSink* sink,
                                      const FrameHooks* hooks, bool reverse) {
  FrameOutcome out;
  out.Progress = std::clamp(progress, 0, 100);
  if (new_->IsEmpty() || screen_.Width() != new_->Width() || screen_.Height() != new_->Height() ||
      old_.Width() != new_->Width() || old_.Height() != new_->Height())
    return out;

  const TRect whole = screen_.Bounds();
  FrameContext ctx{screen_, old_, *new_, rng_, rgn_, sink};
  ctx.Style = style;
  ctx.Step = step;
  ctx.Progress = out.Progress;
  ctx.Reverse = reverse;
  ctx.Hooks = hooks;

  const StyleInfo* info = FindStyle(style);
  const FrameQuantities q = ComputeFrameQuantities(new_->Width(), new_->Height(), ctx.Progress, step);
  ctx.W = q.W;
  ctx.H = q.H;
  ctx.h = q.h;
  ctx.v = q.v;
  ctx.N = q.N;

  // Start from the old display, except where this frame writes every pixel anyway. A
  // before-frame handler looks at the screen first, so it gets the whole old display.
  std::array<TRect, std::max(kMaxRectCover, 1)> cover{};
  int covered = 0;
  bool direct = false;
  const bool noBeforeHook = !(hooks != nullptr && hooks->BeforeNewFrame);
  if (info != nullptr && noBeforeHook) covered = PlanCover(ctx, info->Family, cover.data(), direct);
  // Region styles only build their region, so the restore can wait until it is known and
  // then skip what the end step paints over.
  const bool restoreAroundRegion = info != nullptr && info->Family == StyleFamily::Region && noBeforeHook &&
                                   ctx.Progress > 0 && ctx.Progress < 100;
  const TouchedArea previous = restore_;
  const bool incremental = restoreAroundRegion && regionShown_;
  regionShown_ = false;
  TouchedArea restored{};  // what the restore writes
  if (!restoreAroundRegion)
    for (int i = 0; i < restore_.Count; ++i)
      RestoreOutside(screen_, old_, Intersect(restore_.Rects[static_cast<size_t>(i)], whole), cover.data(),
                     covered, restored);
  ctx.ScreenRestored = !direct;
  // Where the previous frame left the new picture in place and this frame's restore did not
  // reach: each such rectangle's largest piece inside one covered area.
  if (info != nullptr && info->Family == StyleFamily::Rectangle)
    for (int r = 0; r < newInPlace_.Count; ++r)
      ctx.NewInPlaceBefore.Add(LargestPieceIn(newInPlace_.Rects[static_cast<size_t>(r)], cover.data(), covered));
  newInPlace_.Clear();
  // What a turned frame left holds only while the same style runs on, one-pass, untouched.
  if (!direct || style != turnedStyle_) turned_.Forget();
  turnedStyle_ = style;
  ctx.Turned = direct ? &turned_ : nullptr;
  // Until this frame ends, assume it may write anywhere, so a frame cut short by an error
  // is fully restored by the next one.
  restore_.Set(whole);

  if (RunHook(hooks, &FrameHooks::BeforeNewFrame)) ctx.Touch(whole);

  if (info == nullptr) {  // not a style: nothing drawn, nothing invalidated
    restore_ = ctx.TouchedRects;
    out.Damage = DamageOf(restored, ctx.Written);
    return out;
  }

  ctx.D = ctx.S = whole;
  ctx.RegionBuilt = false;
  rgn_.Clear();

  const FamilySteps& steps = kFamilySteps[static_cast<size_t>(info->Family)];
  steps.Compose(ctx);
  const bool changeOnly = incremental && ctx.RegionBuilt;
  if (restoreAroundRegion && !changeOnly) {
    RestoreOutsideRegion(previous);
    restored = previous;
  }

  ctx.Progress = std::clamp(ctx.Progress, 0, 100);
  if (ctx.Progress == 100) {  // the last frame always shows the incoming picture exactly
    ctx.Touch(DrawBitmap(screen_, 0, 0, *new_));
    turned_.Forget();
  } else if (ctx.Progress > 0 && changeOnly) {
    PaintRegionChange(ctx);
  } else if (ctx.Progress > 0) {
    steps.End(ctx);
  }
  if (info->Family == StyleFamily::Rectangle && ctx.Progress < 100) newInPlace_ = ctx.NewInPlace;
  if (restoreAroundRegion && ctx.RegionBuilt && ctx.Progress > 0 && ctx.Progress < 100) {
    shownRgn_ = rgn_;
    regionShown_ = true;
  }
  rgn_.Clear();
  ctx.RegionBuilt = false;

  ctx.Invalidate(ctx.D);
  out.Invalidated = true;
  out.D = ctx.D;

  if (RunHook(hooks, &FrameHooks::AfterNewFrame)) {
    ctx.Touch(whole);
    regionShown_ = false;  // the handler may have drawn anywhere
    turned_.Forget();
    newInPlace_.Clear();
  }

  restore_ = ctx.TouchedRects;
  out.Damage = DamageOf(restored, ctx.Written);
  out.Drawn = true;
  out.Progress = ctx.Progress;
  return out;
}

void FrameComposer::RestoreOutsideRegion(const TouchedArea& previous) {
  const TRect whole = screen_.Bounds();
  previousBuild_.Clear();
  for (int i = 0; i < previous.Count; ++i) previousBuild_.Add(Intersect(previous.Rects[static_cast<size_t>(i)], whole));
  previousBuild_.BuildInto(previousRgn_);
  Combine(restoreRgn_, previousRgn_, rgn_, RegionOp::Diff);
  PaintThrough(screen_, old_, restoreRgn_);
}

void FrameComposer::PaintRegionChange(FrameContext& ctx) {
  Combine(restoreRgn_, rgn_, shownRgn_, RegionOp::Diff);  // newly covered
  PaintThrough(screen_, *new_, restoreRgn_);
  WroteRegion(ctx, restoreRgn_);
  Combine(restoreRgn_, shownRgn_, rgn_, RegionOp::Diff);  // uncovered again
  PaintThrough(screen_, old_, restoreRgn_);
  WroteRegion(ctx, restoreRgn_);
  // The screen holds the new picture throughout the region, as a full paint would leave it;
  // only the two differences changed pixels.
  ctx.TouchKept(rgn_.Bounds());
}

FrameOutcome DrawFrame(Bitmap& screen, const Bitmap& oldScreen, const Bitmap& newPicture,
                       int style, int progress, int step, Random& rng, InvalidateSink* sink) {
  FrameComposer composer(screen, oldScreen, newPicture, rng);
  return composer.DrawFrame(style, progress, step, sink);
}

}  // namespace plume
