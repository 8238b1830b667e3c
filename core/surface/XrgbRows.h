#pragma once
// The engine's 24-bit pixels (blue, green, red bytes) as the 32-bit pixels window systems
// show: one native-endian word 0xFFRRGGBB per pixel (xRGB with the top byte set, which
// also reads as opaque ARGB). Presenting a frame converts each changed row once, straight
// into the window's own image.
#include <cstddef>
#include <cstdint>

#include "core/engine/Bitmap.h"

namespace plume {

// Converts `n` pixels with the fastest kernel this processor runs (checked once).
void BgrToXrgbRow(uint32_t* dst, const uint8_t* src, int32_t n);

// The kernels one by one, for tests: the plain one runs everywhere; the byte-shuffle one
// only where XrgbShuffleAvailable() says so. Neither reads beyond the 3n source bytes.
void BgrToXrgbRowPlain(uint32_t* dst, const uint8_t* src, int32_t n);
bool XrgbShuffleAvailable();
void BgrToXrgbRowShuffle(uint32_t* dst, const uint8_t* src, int32_t n);

// The same for the transparent-colour mode: pixels of `key` (a TColor) become 0, fully
// transparent; the others opaque.
void BgrToArgbKeyedRow(uint32_t* dst, const uint8_t* src, int32_t n, TColor key);

// Writes the `width` x `height` pixels of `src` from (sx, sy) on into 32-bit rows starting
// at `dst`, `dstStride` bytes apart; with a key, keyed as above.
void CopyToXrgb(uint8_t* dst, size_t dstStride, const Bitmap& src, int32_t sx, int32_t sy, int32_t width,
                int32_t height);
void CopyToArgbKeyed(uint8_t* dst, size_t dstStride, const Bitmap& src, int32_t sx, int32_t sy, int32_t width,
                     int32_t height, TColor key);

}  // namespace plume
