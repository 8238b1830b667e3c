// The control image: the look around the frame, its composed buffer and the pieces a paint
// reads.
#include "core/surface/ControlImage.h"

namespace plume {

// Assigning an empty bitmap frees the frame's storage, and FrameChanged bumps the generation, so a
// buffer that a stretched frame was composed into stops counting as current.
void ControlImage::DropFrame() {
  FScreen = Bitmap();
  FrameChanged();
}

void ControlImage::PlaceFrame(int32_t clientWidth, int32_t clientHeight) {
  // With no frame there is nothing to place, so FPicRect keeps its last value.
  if (FScreen.IsEmpty()) return;
  FPicRect = CalcPictureRect(FScreen.Width(), FScreen.Height(), clientWidth, clientHeight, FCenter);
}

bool ControlImage::FrameStays(int32_t width, int32_t height, const TRect& client) const {
  // A frame stays put only if it is unstretched, the same size as now, gets the same rectangle
  // from CalcPictureRect, and lies wholly inside client. For example, a 100-wide frame in a
  // 60-wide client fails the last test, because the intersection is narrower than FPicRect.
  return !FStretch && !FScreen.IsEmpty() && FScreen.Width() == width && FScreen.Height() == height &&
         CalcPictureRect(FScreen.Width(), FScreen.Height(), client.Width(), client.Height(), FCenter) == FPicRect &&
         Intersect(FPicRect, client) == FPicRect;
}

PictureLayout ControlImage::Layout(const TRect& client) const {
  PictureLayout l;
  l.PicRect = FPicRect;
  l.Client = client;
  l.Stretch = FStretch;
  l.StretchFine = FStretchFine;
  return l;
}

SurfaceLook ControlImage::Look(const TRect& client) const {
  SurfaceLook look;
  look.Color = FColor;
  look.BgPicture = &FBgPicture.Graphic();
  look.BgMode = FBgMode;
  look.Screen = &FScreen;
  look.Layout = Layout(client);
  return look;
}

ControlImage::BufferKey ControlImage::KeyOf(const SurfaceLook& look) const {
  BufferKey key;
  key.Color = look.Color;
  key.BgMode = look.BgMode;
  key.BgGeneration = FBgGeneration;
  key.Layout = look.Layout;
  // The frame size and the background generation come from the image rather than the look, so a
  // resized frame or a changed background graphic forces a new composition.
  key.ScreenWidth = FScreen.Width();
  key.ScreenHeight = FScreen.Height();
  return key;
}

void ControlImage::Compose(const TRect& client) {
  const SurfaceLook look = Look(client);
  ComposeSurfaceBuffer(FBuffer, look);
  FBufferKey = KeyOf(look);
  // This records which frame the buffer holds; BufferCurrent compares it only for a stretched
  // frame.
  FBufferGeneration = FScreenGeneration;
  FBufferValid = true;
}

bool ControlImage::BufferCurrent(const TRect& client) const {
  if (!FBufferValid || !(KeyOf(Look(client)) == FBufferKey)) return false;
  // A stretched frame is shown from the buffer, so it must hold the frame too.
  return !FStretch || FScreen.IsEmpty() || FBufferGeneration == FScreenGeneration;
}

int ControlImage::PiecesOf(const TRect& area, const TRect& client, std::array<SurfacePiece, kMaxPieces>& out) {
  const TRect a = Intersect(area, client);
  if (a.IsEmpty()) return 0;
  // The buffer is refreshed before any piece points into it.
  if (!BufferCurrent(client)) Compose(client);
  // A stretched frame is composed whole into the buffer, so it gets no piece of its own, and the
  // whole area is read from the buffer.
  const TRect pic = FScreen.IsEmpty() || FStretch ? TRect{} : Intersect(a, FPicRect);
  if (pic.IsEmpty()) {
    // Buffer pixels sit at control coordinates, so a piece's source offset is its own top-left
    // corner.
    out[0] = SurfacePiece{a, &FBuffer, a.Left, a.Top};
    return 1;
  }
  int n = 0;
  // The frame is read relative to the picture rectangle. For example, pic.Left 30 with
  // FPicRect.Left 20 reads frame column 10.
  out[static_cast<size_t>(n++)] = SurfacePiece{pic, &FScreen, pic.Left - FPicRect.Left, pic.Top - FPicRect.Top};
  // The background around the frame: the bands above and below, then beside it.
  const TRect around[] = {{a.Left, a.Top, a.Right, pic.Top},
                          {a.Left, pic.Bottom, a.Right, a.Bottom},
                          {a.Left, pic.Top, pic.Left, pic.Bottom},
                          {pic.Right, pic.Top, a.Right, pic.Bottom}};
  // The top and bottom bands span the full width and the side bands only the frame's height, so no
  // pixel is covered twice; the frame plus four bands is kMaxPieces.
  for (const TRect& r : around)
    if (!r.IsEmpty()) out[static_cast<size_t>(n++)] = SurfacePiece{r, &FBuffer, r.Left, r.Top};
  return n;
}

}  // namespace plume
