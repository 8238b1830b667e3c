#pragma once
// Frames into a window's own 32-bit image. The engine's pixels are already the native-endian
// words 0xFFRRGGBB that window systems show (xRGB with the top byte set, which also reads as
// opaque ARGB), so presenting a frame copies each changed row once; only the
// transparent-colour mode looks at the pixels on the way.
#include <cstddef>
#include <cstdint>

#include "core/engine/Bitmap.h"

namespace plume {

// Writes the `width` x `height` pixels of `src` from (sx, sy) on into 32-bit rows starting
// at `dst`, `dstStride` bytes apart.
void CopyToXrgb(uint8_t* dst, size_t dstStride, const Bitmap& src, int32_t sx, int32_t sy, int32_t width,
                int32_t height);

// The same for the transparent-colour mode: pixels of `key` (a TColor) become 0, fully
// transparent; the others stay opaque.
void CopyToArgbKeyed(uint8_t* dst, size_t dstStride, const Bitmap& src, int32_t sx, int32_t sy, int32_t width,
                     int32_t height, TColor key);

}  // namespace plume
