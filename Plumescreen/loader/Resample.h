#pragma once
// Good-quality resampling of a whole 24-bit bitmap to an exact size: each output pixel
// averages the source area it covers when shrinking, and interpolates linearly between
// its nearest source pixels when enlarging. Separable, fixed-point, Qt-free.
#include "Plumescreen/engine/Bitmap.h"

namespace plume {

// Returns `src` resampled to width x height. An empty source or size gives an empty bitmap.
Bitmap Resample(const Bitmap& src, int32_t width, int32_t height);

}  // namespace plume
