#include "core/engine/region/RegionPaint.h"

#include <algorithm>
#include <cstring>

namespace plume {

namespace {

// Most spans of the interlaced and scattered styles are a few pixels wide; a library call
// per span would cost more than the copy, so short ones are copied with fixed-size moves.
inline void CopyBytes(uint8_t* dst, const uint8_t* src, size_t n) {
  if (n > 32) {
    std::memcpy(dst, src, n);
  } else if (n >= 16) {
    uint64_t a, b, c, d;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + 8, 8);
    std::memcpy(&c, src + n - 16, 8);
    std::memcpy(&d, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + 8, &b, 8);
    std::memcpy(dst + n - 16, &c, 8);
    std::memcpy(dst + n - 8, &d, 8);
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + n - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + n - 4, &b, 4);
  } else {
    for (size_t k = 0; k < n; ++k) dst[k] = src[k];
  }
}

}  // namespace

TRect PaintThrough(Bitmap& dst, const Bitmap& src, const Region& rgn) {
  const TRect clip = Intersect(Intersect(dst.Bounds(), src.Bounds()), rgn.Bounds());
  if (rgn.IsEmpty() || clip.IsEmpty()) return TRect{};
  // The spans of a band are clipped once and turned into byte ranges, a chunk at a time,
  // so the per-row loop does nothing but copy.
  constexpr size_t kChunk = 256;
  size_t offsets[kChunk], lengths[kChunk];
  for (const Band& band : rgn.Bands()) {
    if (band.Bottom <= clip.Top) continue;
    if (band.Top >= clip.Bottom) break;
    const int32_t top = std::max(band.Top, clip.Top), bottom = std::min(band.Bottom, clip.Bottom);
    auto spans = rgn.SpansOf(band);
    size_t k = 0;
    while (k < spans.size()) {
      size_t count = 0;
      for (; k < spans.size() && count < kChunk; ++k) {
        const int32_t l = std::max(spans[k].Left, clip.Left), r = std::min(spans[k].Right, clip.Right);
        if (l >= r) continue;
        offsets[count] = kPixelBytes * static_cast<size_t>(l);
        lengths[count] = kPixelBytes * static_cast<size_t>(r - l);
        ++count;
      }
      for (int32_t y = top; y < bottom; ++y) {
        uint8_t* d = dst.Row(y);
        const uint8_t* s = src.Row(y);
        for (size_t i = 0; i < count; ++i) CopyBytes(d + offsets[i], s + offsets[i], lengths[i]);
      }
    }
  }
  return clip;
}

}  // namespace plume
