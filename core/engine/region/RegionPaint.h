#pragma once
// Drawing a bitmap through a region: the copy at the end of every region-style frame.
#include "core/engine/Bitmap.h"
#include "core/engine/region/Region.h"

namespace plume {

// Copies the pixels of `src` that lie inside `rgn` to the same place in `dst`, one memory
// copy per span and row, clipped to both bitmaps. Returns the bounds of what it may have
// written (empty when nothing).
TRect PaintThrough(Bitmap& dst, const Bitmap& src, const Region& rgn);

}  // namespace plume
