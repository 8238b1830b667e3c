/*
 * Clips the source rectangle to the bitmap, then, for each mirrored axis, swaps the destination's
 * edges (each moved one pixel outward) before handing both to StretchCopy.
 */
#include "Plumescreen/rect/MirrorStretch.h"

#include "Plumescreen/engine/Blit.h"

namespace plume {

TRect MirrorStretch(Bitmap& canvas, TRect d, const Bitmap& bitmap, bool mirrorX, bool mirrorY,
                    TRect s) {
  s = Intersect(s, bitmap.Bounds());
  if (s.IsEmpty()) return TRect{};
  if (mirrorX) d = TRect{d.Right + 1, d.Top, d.Left - 1, d.Bottom};
  if (mirrorY) d = TRect{d.Left, d.Bottom + 1, d.Right, d.Top - 1};
  return StretchCopy(canvas, d, bitmap, s);
}

}  // namespace plume
