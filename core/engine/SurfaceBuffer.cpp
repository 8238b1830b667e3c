/*
 * Builds the surface's off-screen image in layers: the fill colour, then an optional background
 * picture drawn by its mode, then the frame, placed or stretched as the layout says.
 * RefreshSurfaceBuffer redraws only a changed area of an unstretched frame. When it returns false,
 * the caller must compose the whole buffer again.
 */
#include "core/engine/SurfaceBuffer.h"

#include "core/engine/Blit.h"

namespace plume {

namespace {

void DrawBackground(Bitmap& buffer, const TRect& client, const Bitmap& bg, TBackgroundMode mode) {
  switch (mode) {
    case TBackgroundMode::bmTiled:
      TileDraw(buffer, client, bg);
      break;
    case TBackgroundMode::bmStretched:
      StretchCopy(buffer, client, bg, bg.Bounds());
      break;
    case TBackgroundMode::bmCentered:
      // A picture larger than the client gives a negative offset, so its middle shows: (100 - 140)
      // / 2 = -20.
      DrawBitmap(buffer, (client.Width() - bg.Width()) / 2, (client.Height() - bg.Height()) / 2, bg);
      break;
    case TBackgroundMode::bmNone:
      break;
  }
}

}  // namespace

void ComposeSurfaceBuffer(Bitmap& buffer, const SurfaceLook& look) {
  const TRect& client = look.Layout.Client;
  if (buffer.Width() != client.Width() || buffer.Height() != client.Height())
    buffer.Resize(client.Width(), client.Height());
  buffer.Fill(look.Color);
  if (look.BgPicture != nullptr && !look.BgPicture->IsEmpty())
    DrawBackground(buffer, client, *look.BgPicture, look.BgMode);
  if (look.Screen == nullptr || look.Screen->IsEmpty()) return;
  const Bitmap& screen = *look.Screen;
  if (!look.Layout.Stretch)
    DrawBitmap(buffer, look.Layout.PicRect.Left, look.Layout.PicRect.Top, screen);
  else
    StretchCopy(buffer, DisplayRect(look.Layout), screen, screen.Bounds());
}

bool RefreshSurfaceBuffer(Bitmap& buffer, const SurfaceLook& look, const TRect& area) {
  if (look.Layout.Stretch) return false;
  if (look.Screen == nullptr || look.Screen->IsEmpty()) return true;
  // Outside the frame nothing changed; inside, the frame covers the background wholly.
  const TRect& pic = look.Layout.PicRect;
  const TRect r = Intersect(Intersect(area, pic), buffer.Bounds());
  if (r.IsEmpty()) return true;
  // The source rectangle is the area moved into the screen's own coordinates. With PicRect at (10,
  // 20), buffer pixel (15, 25) reads screen pixel (5, 5).
  StretchCopy(buffer, r, *look.Screen, Offset(r, -pic.Left, -pic.Top));
  return true;
}

}  // namespace plume
