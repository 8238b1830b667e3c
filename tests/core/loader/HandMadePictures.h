#pragma once
// Small picture files written byte by byte, without any image library, so that a decoder
// can be checked against pixels we chose: BMP, PNG (deflate's stored blocks), TIFF
// (uncompressed) and ICO. Pictures with alpha take it from an alpha function (255 opaque).
#include <cstdint>
#include <functional>
#include <vector>

#include "core/engine/Bitmap.h"

namespace plume::handmade {

using Bytes = std::vector<uint8_t>;
using AlphaOf = std::function<uint8_t(int32_t x, int32_t y)>;

// 24-bit, bottom-up rows padded to four bytes.
Bytes Bmp(const Bitmap& picture);
// 8-bit RGBA (colour type 6), or RGB without `alpha`.
Bytes Png(const Bitmap& picture, const AlphaOf& alpha = {});
// A PNG whose header declares width x height (8-bit RGB) over an empty deflate stream.
Bytes HollowPng(uint32_t width, uint32_t height);
// Uncompressed chunky RGB, or RGBA with unassociated alpha, in one strip; with an EXIF
// `orientation` tag (1..8) when it is not 0.
Bytes Tiff(const Bitmap& picture, const AlphaOf& alpha = {}, int orientation = 0);
// One entry: a 32-bit BMP with its alpha (its AND mask set where alpha is 0), or, with
// `embedded`, that whole file in the entry's place (a PNG).
Bytes Ico(const Bitmap& picture, const AlphaOf& alpha);
Bytes IcoHolding(const Bytes& embedded, int32_t width, int32_t height);

// Overwrites 16 or 32 bits at `at`, little- or big-endian.
void PutLe(Bytes& b, size_t at, uint32_t value, int bytes);
void PutBe32(Bytes& b, size_t at, uint32_t value);

}  // namespace plume::handmade
