#include "Plumescreen/pixel/Rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plume {

SourcePixel RotatedSource(int32_t x, int32_t y, int32_t cx, int32_t cy, long double sinA,
                          long double cosA) {
  const long double dx = static_cast<long double>(x) - cx;
  const long double dy = static_cast<long double>(y) - cy;
  // rint rounds halves to even in the default rounding mode.
  return SourcePixel{static_cast<int64_t>(std::rint(dx * cosA - dy * sinA)) + cx,
                     static_cast<int64_t>(std::rint(dx * sinA + dy * cosA)) + cy};
}

namespace {

// Along a row the two source coordinates are affine in x. They are stepped in 32.32 fixed
// point; the stepping error stays below 2^-19 for rows up to 2^14 pixels, far inside the
// margin below, so only values within kTieMargin of a half (where the fixed-point value
// could round the other way than the exact formula) are recomputed with the formula.
constexpr int64_t kOne = int64_t{1} << 32;
constexpr int64_t kHalf = kOne / 2;
constexpr uint32_t kTieMargin = 1u << 16;  // 2^-16 of a pixel
constexpr int32_t kMaxSteppedSide = 1 << 14;

int64_t ToFixed(long double value) { return static_cast<int64_t>(std::llrint(value * static_cast<long double>(kOne))); }

// Nearest integer of a fixed-point value, or false when it is too close to a half to decide.
inline bool RoundFixed(int64_t f, int64_t& out) {
  const int64_t shifted = f + kHalf;
  const auto frac = static_cast<uint32_t>(shifted);
  out = shifted >> 32;  // floor
  return static_cast<uint32_t>(frac + kTieMargin) >= 2 * kTieMargin;
}

// Range of x in [0, width) where the affine value a + x * step may round into [0, limit),
// widened by a pixel each way; the per-pixel test inside decides exactly.
void CandidateRange(long double a, long double step, int32_t limit, int32_t width, int32_t& lo, int32_t& hi) {
  const long double low = -0.5L, high = limit - 0.5L;
  long double from = 0, to = width;
  if (step == 0) {
    if (a < low - 1 || a > high + 1) from = to = 0;
  } else {
    long double x1 = (low - a) / step, x2 = (high - a) / step;
    if (x1 > x2) std::swap(x1, x2);
    from = std::max<long double>(from, std::floor(x1) - 1);
    to = std::min<long double>(to, std::ceil(x2) + 2);
  }
  lo = std::max(lo, static_cast<int32_t>(std::clamp<long double>(from, 0, width)));
  hi = std::min(hi, static_cast<int32_t>(std::clamp<long double>(to, 0, width)));
}

}  // namespace

TRect RotateBitmap(Bitmap& dest, const Bitmap& src, int32_t cx, double angle, int32_t cy) {
  const int32_t w = std::min(dest.Width(), src.Width());
  const int32_t h = std::min(dest.Height(), src.Height());
  if (w <= 0 || h <= 0) return TRect{};
  const long double sinA = std::sin(static_cast<long double>(angle));
  const long double cosA = std::cos(static_cast<long double>(angle));
  const bool stepped = w <= kMaxSteppedSide;

  const int64_t stepX = ToFixed(cosA);  // d(sx)/dx
  const int64_t stepY = ToFixed(sinA);  // d(sy)/dx
  const size_t stride = src.Stride();
  const uint8_t* const srcBase = src.Row(0);
  TRect written;

  for (int32_t y = 0; y < h; ++y) {
    const long double dy = static_cast<long double>(y) - cy;
    const long double dx0 = -static_cast<long double>(cx);
    // Source coordinates relative to the pivot at x = 0, and their steps per pixel.
    const long double ax = dx0 * cosA - dy * sinA, ay = dx0 * sinA + dy * cosA;
    int32_t lo = 0, hi = w;
    CandidateRange(ax + cx, cosA, w, w, lo, hi);
    CandidateRange(ay + cy, sinA, h, w, lo, hi);
    if (lo >= hi) continue;

    uint8_t* out = dest.Row(y);
    int32_t first = hi, last = lo - 1;
    int64_t fx = ToFixed(ax + lo * cosA), fy = ToFixed(ay + lo * sinA);
    for (int32_t x = lo; x < hi; ++x, fx += stepX, fy += stepY) {
      int64_t sx, sy;
      if (!stepped || !RoundFixed(fx, sx) || !RoundFixed(fy, sy)) {
        const SourcePixel s = RotatedSource(x, y, cx, cy, sinA, cosA);
        sx = s.x - cx;
        sy = s.y - cy;
      }
      sx += cx;
      sy += cy;
      if (static_cast<uint64_t>(sx) >= static_cast<uint64_t>(w) ||
          static_cast<uint64_t>(sy) >= static_cast<uint64_t>(h))
        continue;
      std::memcpy(out + 3 * static_cast<size_t>(x), srcBase + static_cast<size_t>(sy) * stride + 3 * static_cast<size_t>(sx), 3);
      first = std::min(first, x);
      last = x;
    }
    if (first <= last) written = Union(written, TRect{first, y, last + 1, y + 1});
  }
  return written;
}

}  // namespace plume
