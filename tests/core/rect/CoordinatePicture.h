#pragma once
// Test pictures whose pixels say where they came from, and a slow per-pixel stretch copy
// to hold the fast one against.
#include <cstdint>

#include "core/engine/Bitmap.h"

namespace plume::testing {

// Each pixel's colour encodes its own (x, y): 12 bits each, so pictures up to 4096 wide.
Bitmap CoordinatePicture(int32_t width, int32_t height);
struct Coord {
  int32_t x, y;
};
Coord DecodeCoord(TColor c);

// Per-pixel stretch copy: every destination pixel inside `d` (normalised, mirrored where an
// extent is negative) takes the source pixel under its centre; pixels falling outside
// either bitmap are skipped. Returns the bounding box of what it wrote.
TRect ReferenceStretchCopy(Bitmap& dst, const TRect& d, const Bitmap& src, const TRect& s);

// A bitmap filled with a pattern that differs from any coordinate picture.
Bitmap Filled(int32_t width, int32_t height, TColor c);

}  // namespace plume::testing
