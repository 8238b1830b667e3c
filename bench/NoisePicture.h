#pragma once
// A picture of random bytes for the frame benchmarks: busy content, so no copy or region
// can profit from uniform areas, and the same for the same seed.
#include <cstdint>

#include "core/engine/Bitmap.h"

namespace plume::bench {

inline Bitmap NoisePicture(int32_t w, int32_t h, uint32_t seed) {
  Bitmap b(w, h);
  uint32_t x = seed;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = b.Row(y);
    for (int32_t i = 0; i < w; ++i, row += kPixelBytes) {
      for (int c = 0; c < 3; ++c) {
        x = x * 1664525u + 1013904223u;
        row[c] = static_cast<uint8_t>(x >> 24);
      }
      row[3] = kOpaque;
    }
  }
  return b;
}

}  // namespace plume::bench
