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

// End steps for progress strictly between 0 and 100.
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

}  // namespace

// How a frame wants the screen before its style runs. As it is made (and so always with a
// before-frame handler, which looks at the screen first): the whole old display back.
struct FramePlan {
  // What the restore skips: areas the frame writes whole whatever the screen holds, or
  // restores itself.
  std::array<TRect, std::max(kMaxRectCover, 1)> Cover{};
  int Covered = 0;
  // The style composes from both pictures itself (ScreenRestored false), over whatever the
  // screen holds, and may build on what its previous turned frame left.
  bool Direct = false;
  // The region is built before anything is restored; the end step then restores around it
  // and may build on what the previous region frame left.
  bool AroundRegion = false;

  void CoverWhole(const TRect& whole) {
    Cover[0] = whole;
    Covered = 1;
  }
};

namespace {

// Each family's plan for a frame with no before-frame handler. Only styles that never read
// the screen skip any of the restore. At progress 100 the end step draws the new picture
// whole, so nothing is restored under it.
void PlanImmediate(const FrameContext& ctx, FramePlan& plan) {
  // Forward and with no handler drawing instead, style 0 ends in this frame.
  if (!ctx.Reverse && !(ctx.Hooks != nullptr && ctx.Hooks->CustomDraw)) plan.CoverWhole(ctx.Screen.Bounds());
}
void PlanRectangle(const FrameContext& ctx, FramePlan& plan) {
  if (ctx.Progress == 100)
    plan.CoverWhole(ctx.Screen.Bounds());
  else
    plan.Covered = PlanRectangleCover(ctx, plan.Cover.data());
}
void PlanRegion(const FrameContext& ctx, FramePlan& plan) {
  // Inside the run a region style only builds its region, so the restore can wait until it
  // is known and then skip what the end step paints over.
  plan.AroundRegion = ctx.Progress > 0 && ctx.Progress < 100;
  if (ctx.Progress > 0) plan.CoverWhole(ctx.Screen.Bounds());
}
void PlanPixel(const FrameContext& ctx, FramePlan& plan) {
  plan.Direct = ctx.Progress < 100;
  plan.CoverWhole(ctx.Screen.Bounds());
}

// One family's steps, each over the frame's record alone.
struct FamilySteps {
  void (*Plan)(const FrameContext&, FramePlan&);  // before the restore
  void (*Compose)(FrameContext&);
  void (*End)(FrameContext&);  // progress strictly between 0 and 100
};

// Indexed by StyleFamily.
constexpr std::array<FamilySteps, kStyleFamilyCount> kFamilySteps{{
    // Style 0 builds no region: nothing is added over the caller's frame.
    {PlanImmediate, ComposeImmediate, PaintThroughRegion},         // Immediate
    {PlanRectangle, ComposeRectangleStyle, EndWithRectangleCopy},  // Rectangle
    {PlanRegion, ComposeRegionStyle, EndRegionStyle},              // Region
    {PlanPixel, ComposePixelStyle, EndWithNothing},                // Pixel
}};

// What a frame may have changed: what its restore copied and what it wrote itself.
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
  const FamilySteps* steps = info != nullptr ? &kFamilySteps[static_cast<size_t>(info->Family)] : nullptr;
  const FrameQuantities q = ComputeFrameQuantities(new_->Width(), new_->Height(), ctx.Progress, step);
  ctx.W = q.W;
  ctx.H = q.H;
  ctx.h = q.h;
  ctx.v = q.v;
  ctx.N = q.N;

  // Start from the old display, except where this frame writes every pixel anyway. A
  // before-frame handler looks at the screen first, so it gets the whole old display.
  FramePlan plan;
  if (steps != nullptr && !(hooks != nullptr && hooks->BeforeNewFrame)) steps->Plan(ctx, plan);
  StartFrame(ctx, plan);

  if (RunHook(hooks, &FrameHooks::BeforeNewFrame)) ctx.Touch(whole);

  if (steps == nullptr) {  // not a style: nothing drawn, nothing invalidated
    restore_ = ctx.TouchedRects;
    out.Damage = DamageOf(ctx.Restored, ctx.Written);
    return out;
  }

  ctx.D = ctx.S = whole;
  ctx.RegionBuilt = false;
  rgn_.Clear();
  steps->Compose(ctx);
  ctx.Progress = std::clamp(ctx.Progress, 0, 100);
  if (ctx.Progress == 100) {  // the last frame always shows the incoming picture exactly
    ctx.Touch(DrawBitmap(screen_, 0, 0, *new_));
    turned_.Forget();
  } else if (ctx.Progress > 0) {
    steps->End(ctx);
  }
  // Only rectangle parts leave the new picture in its own place.
  if (ctx.Progress < 100) newInPlace_ = ctx.NewInPlace;
  rgn_.Clear();
  ctx.RegionBuilt = false;

  ctx.Invalidate(ctx.D);
  out.Invalidated = true;
  out.D = ctx.D;

  if (RunHook(hooks, &FrameHooks::AfterNewFrame)) {
    ctx.Touch(whole);
    shown_.Forget();  // the handler may have drawn anywhere
    turned_.Forget();
    newInPlace_.Clear();
  }

  restore_ = ctx.TouchedRects;
  out.Damage = DamageOf(ctx.Restored, ctx.Written);
  out.Drawn = true;
  out.Progress = ctx.Progress;
  return out;
}

void FrameComposer::StartFrame(FrameContext& ctx, const FramePlan& plan) {
  const TRect whole = screen_.Bounds();
  ctx.ToRestore = restore_;
  for (int i = 0; i < restore_.Count; ++i)
    RestoreOutside(screen_, old_, Intersect(restore_.Rects[static_cast<size_t>(i)], whole), plan.Cover.data(),
                   plan.Covered, ctx.Restored);
  ctx.ScreenRestored = !plan.Direct;
  // Where the previous frame left the new picture in place and this frame's restore did not
  // reach: each such rectangle's largest piece inside one covered area.
  for (int r = 0; r < newInPlace_.Count; ++r)
    ctx.NewInPlaceBefore.Add(LargestPieceIn(newInPlace_.Rects[static_cast<size_t>(r)], plan.Cover.data(), plan.Covered));
  newInPlace_.Clear();
  // What a turned frame left holds only while the same style runs on, one-pass, untouched.
  if (!plan.Direct || ctx.Style != turnedStyle_) turned_.Forget();
  turnedStyle_ = ctx.Style;
  ctx.Turned = plan.Direct ? &turned_ : nullptr;
  // What a region frame left holds only while region frames run on, each restoring around
  // its region.
  if (!plan.AroundRegion) shown_.Forget();
  ctx.Shown = plan.AroundRegion ? &shown_ : nullptr;
  // Until this frame ends, assume it may write anywhere, so a frame cut short by an error
  // is fully restored by the next one.
  restore_.Set(whole);
}

FrameOutcome DrawFrame(Bitmap& screen, const Bitmap& oldScreen, const Bitmap& newPicture,
                       int style, int progress, int step, Random& rng, InvalidateSink* sink) {
  FrameComposer composer(screen, oldScreen, newPicture, rng);
  return composer.DrawFrame(style, progress, step, sink);
}

}  // namespace plume
