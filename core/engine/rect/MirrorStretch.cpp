/*
 * Both entry points share one preparation step: clip the source to the bitmap, then flip the
 * destination for each requested mirror so the stretch runs backwards. MirrorStretch passes the
 * result to StretchCopy and MirrorStretchCover passes it to StretchCopyCover. Both return an empty
 * rectangle when the clipped source is empty.
 */
#include "core/engine/rect/MirrorStretch.h"

#include "core/engine/Blit.h"

namespace plume {

namespace {

// The destination as MirrorStretch draws it; false when nothing is drawn.
bool MirroredDestination(TRect& d, const Bitmap& bitmap, bool mirrorX, bool mirrorY, TRect& s) {
  s = Intersect(s, bitmap.Bounds());
  if (s.IsEmpty()) return false;
  // Left and right exchange places, each moved one pixel outward; d = {10, 0, 20, 5} becomes {21,
  // 0, 9, 5}.
  if (mirrorX) d = TRect{d.Right + 1, d.Top, d.Left - 1, d.Bottom};
  // Top and bottom exchange places the same way, after any x mirror.
  if (mirrorY) d = TRect{d.Left, d.Bottom + 1, d.Right, d.Top - 1};
  return true;
}

}  // namespace

TRect MirrorStretch(Bitmap& canvas, TRect d, const Bitmap& bitmap, bool mirrorX, bool mirrorY,
                    TRect s) {
  if (!MirroredDestination(d, bitmap, mirrorX, mirrorY, s)) return TRect{};
  return StretchCopy(canvas, d, bitmap, s);
}

TRect MirrorStretchCover(const Bitmap& canvas, TRect d, const Bitmap& bitmap, bool mirrorX,
                         bool mirrorY, TRect s) {
  if (!MirroredDestination(d, bitmap, mirrorX, mirrorY, s)) return TRect{};
  return StretchCopyCover(canvas, d, bitmap, s);
}

}  // namespace plume
