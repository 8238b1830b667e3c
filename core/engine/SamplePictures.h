#pragma once
// Synthetic pictures for tools, tests and benchmarks: busy enough that a wrong copy,
// an off-by-one edge or a mirrored strip shows, and made entirely by this code.
#include <cstdint>

#include "core/engine/Bitmap.h"

namespace plume {

// variant 0: a warm diagonal gradient under a fine grid (reads as "the old display");
// variant 1: a cool gradient with concentric rings (reads as "the incoming picture").
// Every pixel depends on its (x, y), so two different positions rarely share a colour.
Bitmap MakeSamplePicture(int32_t width, int32_t height, int variant);

}  // namespace plume
