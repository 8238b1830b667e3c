/*
 * Works out where a picture sits on the surface and maps frame rectangles onto it. FitRect gives
 * the proportional fit that DisplayRect picks under StretchFine, and MapPictureToControl scales
 * through DisplayRect when stretched. TileDraw repeats a graphic unscaled across a rectangle.
 */
#include "core/engine/Placement.h"

#include <algorithm>

#include "core/engine/Blit.h"

namespace plume {

TRect FitRect(const TRect& p, const TRect& c) {
  const int32_t pw = p.Width(), ph = p.Height(), cw = c.Width(), ch = c.Height();
  // An empty picture yields a zero-size rectangle at c's top-left.
  if (pw <= 0 || ph <= 0) return TRect{c.Left, c.Top, c.Left, c.Top};
  int32_t w, h;
  // A relatively taller client makes width the limit. For example, p 200x100 in c 400x400 gives 4
  // > 2, so w=400 and h=MulDiv(100,400,200)=200, centred at top 100.
  if (static_cast<double>(ch) / ph > static_cast<double>(cw) / pw) {
    w = cw;
    h = MulDiv(ph, cw, pw);
  } else {
    w = MulDiv(pw, ch, ph);
    h = ch;
  }
  const int32_t left = c.Left + (cw - w) / 2;
  const int32_t top = c.Top + (ch - h) / 2;
  return TRect{left, top, left + w, top + h};
}

void TileDraw(Bitmap& canvas, const TRect& r, const Bitmap& graphic) {
  if (graphic.IsEmpty()) return;
  const int32_t gw = graphic.Width(), gh = graphic.Height();
  // The +1 covers a partial last tile: a height of 250 with gh 100 gives 3 rows.
  const int32_t rows = r.Height() / gh + 1;
  const int32_t columns = r.Width() / gw + 1;
  // Tiles wholly outside the canvas are skipped, so a tiny graphic stays cheap.
  for (int32_t row = 0; row < rows; ++row) {
    const int64_t y = static_cast<int64_t>(r.Top) + static_cast<int64_t>(row) * gh;
    // Later rows only lie further down, so the loop stops here, while a tile still above the
    // canvas is just skipped.
    if (y >= canvas.Height()) break;
    if (y + gh <= 0) continue;
    for (int32_t column = 0; column < columns; ++column) {
      const int64_t x = static_cast<int64_t>(r.Left) + static_cast<int64_t>(column) * gw;
      if (x >= canvas.Width()) break;
      if (x + gw <= 0) continue;
      DrawBitmap(canvas, static_cast<int32_t>(x), static_cast<int32_t>(y), graphic);
    }
  }
}

TRect CalcPictureRect(int32_t screenWidth, int32_t screenHeight, int32_t clientWidth,
                      int32_t clientHeight, bool center) {
  TRect r{0, 0, screenWidth, screenHeight};
  if (center) r = Offset(r, (clientWidth - screenWidth) / 2, (clientHeight - screenHeight) / 2);
  return r;
}

TRect DisplayRect(const PictureLayout& layout) {
  if (!layout.Stretch) return layout.PicRect;
  if (layout.StretchFine && !layout.PicRect.IsEmpty() && !layout.Client.IsEmpty())
    return FitRect(layout.PicRect, layout.Client);
  return layout.Client;
}

TRect MapPictureToControl(const TRect& r, const PictureLayout& layout, bool center) {
  const TRect& pic = layout.PicRect;
  if (layout.Stretch) {
    const TRect f = DisplayRect(layout);
    const int32_t pw = pic.Width(), ph = pic.Height();
    // A zero-size picture maps to an empty rectangle rather than dividing by zero, where MulDiv
    // would give -1.
    if (pw <= 0 || ph <= 0) return TRect{};
    return TRect{f.Left + MulDiv(r.Left, f.Width(), pw), f.Top + MulDiv(r.Top, f.Height(), ph),
                 f.Left + MulDiv(r.Right, f.Width(), pw),
                 f.Top + MulDiv(r.Bottom, f.Height(), ph)};
  }
  // A centred picture's rectangle moves by PicRect's origin, and the result is clipped to PicRect.
  TRect m = center ? Offset(r, pic.Left, pic.Top) : r;
  m.Left = std::max(m.Left, pic.Left);
  m.Top = std::max(m.Top, pic.Top);
  m.Right = std::min(m.Right, pic.Right);
  m.Bottom = std::min(m.Bottom, pic.Bottom);
  return m;
}

}  // namespace plume
