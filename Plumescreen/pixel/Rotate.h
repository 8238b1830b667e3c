#pragma once
// The swing-in: the incoming picture turned about a pivot, looked up pixel by pixel.
#include <cstdint>

#include "Plumescreen/engine/Bitmap.h"

namespace plume {

// The source pixel of destination pixel (x, y) for a turn by `angle` (radians) about
// (cx, cy): sin and cos in extended precision, each coordinate rounded to the nearest
// integer with halves going to the even one. This is the defining formula; the fast path
// of RotateBitmap reproduces it exactly.
struct SourcePixel {
  int64_t x, y;
};
SourcePixel RotatedSource(int32_t x, int32_t y, int32_t cx, int32_t cy, long double sinA,
                          long double cosA);

// For every pixel of the common area of `dest` and `src`, copies the source pixel that
// RotatedSource names when it lies inside the picture; other pixels keep what `dest`
// holds. Returns the bounding box of the pixels written.
// With `fill` (a bitmap of dest's size), pixels with no source take fill's pixel instead,
// so every pixel of the common area is written once.
TRect RotateBitmap(Bitmap& dest, const Bitmap& src, int32_t cx, double angle, int32_t cy,
                   const Bitmap* fill = nullptr);

}  // namespace plume
