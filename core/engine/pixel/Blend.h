#pragma once
// The cross-fade: every colour byte becomes a weighted sum of the old and the new byte;
// the fourth byte stays opaque.
#include <cstdint>

#include "core/engine/Bitmap.h"

namespace plume {

// One byte of the blend: each weighted part is truncated on its own before the sum, so the
// result never exceeds 255 and may be 1 below the exact blend.
constexpr uint8_t BlendByte(uint8_t dest, uint8_t src, uint8_t percent) {
  return static_cast<uint8_t>(dest * (100 - percent) / 100 + src * percent / 100);
}

// Dest := BlendByte(Dest, Src, Percent) for every colour byte of every pixel. Works on the
// common part when the sizes differ; percents above 100 count as 100.
void BlendBitmaps(Bitmap& dest, const Bitmap& src, uint8_t percent);

// Dest := BlendByte(Old, New, Percent) in one pass, for bitmaps of one size; what
// BlendBitmaps gives on a copy of `old`, without making that copy first.
void BlendBitmapsInto(Bitmap& dest, const Bitmap& old, const Bitmap& neu, uint8_t percent);

}  // namespace plume
