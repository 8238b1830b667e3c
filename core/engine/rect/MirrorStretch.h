#pragma once
// The mirrored stretch copy of the fold styles.
#include "core/engine/Bitmap.h"

namespace plume {

// Clips `s` to `bitmap`, then copies it into `d` of `canvas`; with `mirrorX` (`mirrorY`)
// the destination runs from d's right + 1 back to its left - 1 (bottom + 1 to top - 1),
// a rectangle two pixels wider (taller) than `d`, drawn mirrored. Returns what it wrote.
TRect MirrorStretch(Bitmap& canvas, TRect d, const Bitmap& bitmap, bool mirrorX, bool mirrorY,
                    TRect s);

// An area MirrorStretch with the same arguments writes whole, without drawing (see
// StretchCopyCover).
TRect MirrorStretchCover(const Bitmap& canvas, TRect d, const Bitmap& bitmap, bool mirrorX,
                         bool mirrorY, TRect s);

}  // namespace plume
