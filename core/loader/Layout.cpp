/*
 * Works out, from sizes alone, how a picture is prepared for the control. PlanFit keeps the
 * picture, scales it with its aspect kept, or crops it centred on each axis; ShrinkSize reruns
 * that plan and passes on only a strict downscale, for a decoder to aim at. CaptionOrigin places
 * the caption, and PlanPad sizes a padded bitmap around the picture.
 */
#include "core/loader/Layout.h"

#include <algorithm>

namespace plume {

TFitPlan PlanFit(TImageSize mode, int32_t pw, int32_t ph, int32_t cw, int32_t ch) {
  TFitPlan plan;
  plan.Result = {pw, ph};
  // An empty control or picture leaves nothing to fit against (and would divide by zero).
  if (cw <= 0 || ch <= 0 || pw <= 0 || ph <= 0) return plan;
  const bool larger = pw > cw || ph > ch;

  if (mode == TImageSize::StretchToFit || (mode == TImageSize::ShrinkToFit && larger)) {
    const double xRatio = static_cast<double>(pw) / cw;
    const double yRatio = static_cast<double>(ph) / ch;
    // The larger ratio picks the side that binds: 400x300 into 200x200 gives 2 against 1.5, so the
    // result is 200x150. StretchToFit also scales smaller pictures up.
    plan.Action = FitAction::Scale;
    if (xRatio > yRatio)
      plan.Result = {cw, static_cast<int32_t>(ph / xRatio)};
    else
      plan.Result = {static_cast<int32_t>(pw / yRatio), ch};
    // A very thin picture would truncate to nothing; keep at least a line of it.
    plan.Result.Width = std::max(plan.Result.Width, 1);
    plan.Result.Height = std::max(plan.Result.Height, 1);
    return plan;
  }

  if (mode == TImageSize::OriginalSize && larger) {
    plan.Action = FitAction::Crop;
    plan.Result = {cw, ch};
    // Each axis is cut or centred on its own: 500 into 300 copies from 100 to 400 and lands at 0,
    // while 200 into 300 copies all 200 and lands at 50.
    const auto axis = [](int32_t p, int32_t c, int32_t& src, int32_t& dst, int32_t& len) {
      if (p > c) {
        src = (p - c) / 2;
        dst = 0;
        len = c;
      } else {
        src = 0;
        dst = (c - p) / 2;
        len = p;
      }
    };
    int32_t sx, dx, w, sy, dy, h;
    axis(pw, cw, sx, dx, w);
    axis(ph, ch, sy, dy, h);
    plan.Source = {sx, sy, sx + w, sy + h};
    plan.Dest = {dx, dy, dx + w, dy + h};
  }
  return plan;
}

std::optional<TSize> ShrinkSize(TImageSize mode, int32_t pw, int32_t ph, int32_t cw, int32_t ch) {
  const TFitPlan plan = PlanFit(mode, pw, ph, cw, ch);
  if (plan.Action != FitAction::Scale) return std::nullopt;
  // A scale that does not shrink both sides gives no shrink target.
  if (plan.Result.Width >= pw || plan.Result.Height >= ph) return std::nullopt;
  return plan.Result;
}

TPoint CaptionOrigin(const TCaptionInput& in) {
  TPoint p;
  if (in.Position == TCaptionPosition::At) {
    p.X = std::max(in.CaptionX, 0);
    p.Y = std::max(in.CaptionY, 0);
    // A caption starting past the control is pulled back so that its text ends at the edge.
    if (p.X > in.Width) p.X = in.Width - in.TextWidth;
    if (p.Y > in.Height) p.Y = in.Height - in.TextHeight;
    return p;
  }
  p.X = (in.Width - in.TextWidth) / 2;
  const int32_t top = (in.Height - in.ImageHeight) / 2;
  switch (in.Position) {
    case TCaptionPosition::BelowPicture:
      p.Y = top + in.ImageHeight + 10;
      break;
    case TCaptionPosition::AbovePicture:
      p.Y = top - in.TextHeight - 10;
      break;
    case TCaptionPosition::TopOfControl:
      p.Y = 10;
      break;
    // None and any unknown Position also land at the bottom.
    default:
      p.Y = in.Height - in.TextHeight - 10;
      break;
  }
  // The bottom margin wins over the top one when the control is too small for both.
  p.Y = std::max(p.Y, 10);
  p.Y = std::min(p.Y, in.Height - in.TextHeight - 10);
  // A caption wider than the control starts at its left edge.
  p.X = std::max(p.X, 0);
  return p;
}

std::optional<TPadPlan> PlanPad(TSize reference, int32_t pw, int32_t ph, bool previewMode) {
  if (!previewMode && reference.Width <= pw && reference.Height <= ph) return std::nullopt;
  TPadPlan plan;
  // The result adds 3 pixels and the picture is centred with a 1-pixel offset: reference 100x80
  // and picture 60x80 give 103x83 with origin (22, 2).
  plan.Result = {std::max(reference.Width, pw) + 3, std::max(reference.Height, ph) + 3};
  plan.Origin = {(plan.Result.Width - pw) / 2 + 1, (plan.Result.Height - ph) / 2 + 1};
  return plan;
}

}  // namespace plume
