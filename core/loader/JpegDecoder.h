#pragma once
// JPEG through libjpeg-turbo. Errors never leave the process: they end the decode and
// come back as PictureLoadError. When a shrink target is given, the decoder uses the
// library's DCT scaling at the smallest scale not below the target, then resamples.
#include "core/loader/Decoded.h"

namespace plume {

// With `upright`, the picture is turned by the EXIF orientation of its APP1 block (in the
// file's first 64 KiB), and `shrink` is asked about the upright size.
TDecoded DecodeJpeg(ByteSpan bytes, const ShrinkTarget& shrink, bool upright = true);

// The smallest M in 1..8 such that the picture scaled by M/8 (rounded up, as the library
// does) is at least target on both axes; 8 when even full size is smaller.
int JpegScaleNumerator(TSize original, TSize target);

}  // namespace plume
