#pragma once
// Whether every pixel of a bitmap has its fourth byte opaque: colour checks read only blue,
// green and red, so a decoder or kernel that leaves the fourth byte otherwise needs this.
#include <gtest/gtest.h>

#include "core/engine/Bitmap.h"

namespace plume {

inline ::testing::AssertionResult AllOpaque(const Bitmap& b) {
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y)[3] != kOpaque)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " has fourth byte " << int{b.Pixel(x, y)[3]};
  return ::testing::AssertionSuccess();
}

}  // namespace plume
