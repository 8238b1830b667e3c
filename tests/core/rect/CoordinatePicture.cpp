#include "tests/core/rect/CoordinatePicture.h"

#include <algorithm>
#include <cmath>

namespace plume::testing {

Bitmap CoordinatePicture(int32_t width, int32_t height) {
  Bitmap b(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      b.SetPixelColor(x, y, static_cast<TColor>(x & 0xFFF) | (static_cast<TColor>(y & 0xFFF) << 12));
  return b;
}

Coord DecodeCoord(TColor c) {
  return Coord{static_cast<int32_t>(c & 0xFFF), static_cast<int32_t>((c >> 12) & 0xFFF)};
}

namespace {
// Source coordinate for destination coordinate `x` on one axis, or -1 when `x` is not in
// the destination span. Written with doubles on purpose: a different route from the
// integer stepping of the fast copy.
int64_t SourceOf(int32_t x, int32_t d0, int32_t d1, int32_t s0, int32_t s1) {
  const int32_t dlo = std::min(d0, d1), dhi = std::max(d0, d1);
  const int32_t slo = std::min(s0, s1), shi = std::max(s0, s1);
  if (x < dlo || x >= dhi || slo == shi) return INT64_MIN;
  const bool mirror = (d1 < d0) != (s1 < s0);
  const double t = (x - dlo + 0.5) * (shi - slo) / (dhi - dlo);
  const auto j = static_cast<int64_t>(std::floor(t));
  return mirror ? shi - 1 - j : slo + j;
}
}  // namespace

TRect ReferenceStretchCopy(Bitmap& dst, const TRect& d, const Bitmap& src, const TRect& s) {
  TRect written;
  for (int32_t y = 0; y < dst.Height(); ++y) {
    const int64_t sy = SourceOf(y, d.Top, d.Bottom, s.Top, s.Bottom);
    if (sy < 0 || sy >= src.Height()) continue;
    for (int32_t x = 0; x < dst.Width(); ++x) {
      const int64_t sx = SourceOf(x, d.Left, d.Right, s.Left, s.Right);
      if (sx < 0 || sx >= src.Width()) continue;
      dst.SetPixelColor(x, y, src.PixelColor(static_cast<int32_t>(sx), static_cast<int32_t>(sy)));
      written = Union(written, TRect{x, y, x + 1, y + 1});
    }
  }
  return written;
}

Bitmap Filled(int32_t width, int32_t height, TColor c) {
  Bitmap b(width, height);
  b.Fill(c);
  return b;
}

}  // namespace plume::testing
