#include <array>
#include <numbers>

#include "core/engine/FrameContext.h"
#include "core/engine/pixel/Blend.h"
#include "core/engine/pixel/Rotate.h"

namespace plume {

namespace {

enum class PixelKind : uint8_t { CrossFade, Swing };

// A swing turns the picture about a pivot one pixel outside one of its corners:
// x = -1 or W, y = -1 or H.
struct PixelStyleRow {
  PixelKind kind;
  bool pivotRight;
  bool pivotBottom;
};

constexpr int kFirstPixelStyle = 118;
constexpr std::array<PixelStyleRow, 5> kPixelStyles{{
    {PixelKind::CrossFade, false, false},  // 118
    {PixelKind::Swing, false, false},      // 119: top-left
    {PixelKind::Swing, false, true},       // 120: bottom-left
    {PixelKind::Swing, true, false},       // 121: top-right
    {PixelKind::Swing, true, true},        // 122: bottom-right
}};

}  // namespace

// Writes the frame straight into the screen, which holds the old display. At 100 the
// frame's end step draws the incoming picture whole, so nothing is computed here.
void ComposePixelStyle(FrameContext& ctx) {
  const int index = ctx.Style - kFirstPixelStyle;
  if (index < 0 || index >= static_cast<int>(kPixelStyles.size()) || ctx.Progress >= 100) return;
  const PixelStyleRow& row = kPixelStyles[static_cast<size_t>(index)];
  const int p = ctx.Progress < 0 ? 0 : ctx.Progress;

  if (row.kind == PixelKind::CrossFade) {
    if (!ctx.ScreenRestored) {  // one pass from both pictures
      BlendBitmapsInto(ctx.Screen, ctx.OldScreen, ctx.NewPicture, static_cast<uint8_t>(p));
      ctx.Touch(ctx.Screen.Bounds());
      return;
    }
    if (p == 0) return;  // a blend at 0 leaves every byte as it is
    BlendBitmaps(ctx.Screen, ctx.NewPicture, static_cast<uint8_t>(p));
    ctx.Touch(ctx.Screen.Bounds());
    return;
  }
  // From a quarter turn at 0 down to none at 100.
  const double angle = (100 - p) * std::numbers::pi / 200;
  const int32_t cx = row.pivotRight ? ctx.W : -1;
  const int32_t cy = row.pivotBottom ? ctx.H : -1;
  if (!ctx.ScreenRestored) {  // every pixel once: turned new picture, else the old display
    RotateBitmap(ctx.Screen, ctx.NewPicture, cx, angle, cy, &ctx.OldScreen, ctx.Turned);
    ctx.Touch(ctx.Screen.Bounds());
    return;
  }
  ctx.Touch(RotateBitmap(ctx.Screen, ctx.NewPicture, cx, angle, cy));
}

}  // namespace plume
