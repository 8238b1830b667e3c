#include "Plumescreen/pixel/Blend.h"

#include <algorithm>
#include <cstddef>

namespace plume {

namespace {

inline uint8_t BlendOne(uint8_t dest, uint8_t src, uint16_t keep, uint16_t take) {
  const auto oldPart = static_cast<uint16_t>(static_cast<uint16_t>(dest * keep) / 100);
  const auto newPart = static_cast<uint16_t>(static_cast<uint16_t>(src * take) / 100);
  return static_cast<uint8_t>(oldPart + newPart);
}

// Both products fit 16 bits (255 * 100), and an unsigned 16-bit division by the constant
// 100 becomes a multiply-high, so the fixed-size inner loop vectorises (even at -O2, whose
// cost model only takes loops that need no scalar remainder) and stays exact. Built twice,
// the wider vectors chosen at run time where the processor has them.
__attribute__((target_clones("avx2", "default"))) void BlendBytes(uint8_t* __restrict dest, const uint8_t* __restrict src, size_t n, uint16_t keep,
                uint16_t take) {
  constexpr size_t kChunk = 64;
  size_t i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    uint8_t* __restrict d = dest + i;
    const uint8_t* __restrict s = src + i;
    for (size_t j = 0; j < kChunk; ++j) d[j] = BlendOne(d[j], s[j], keep, take);
  }
  for (; i < n; ++i) dest[i] = BlendOne(dest[i], src[i], keep, take);
}

}  // namespace

void BlendBitmaps(Bitmap& dest, const Bitmap& src, uint8_t percent) {
  const int32_t w = std::min(dest.Width(), src.Width());
  const int32_t h = std::min(dest.Height(), src.Height());
  if (w <= 0 || h <= 0) return;
  const auto take = static_cast<uint16_t>(std::min<int>(percent, 100));
  const auto keep = static_cast<uint16_t>(100 - take);
  if (dest.Width() == src.Width()) {
    // Same layout: the rows and their padding form one run of bytes (padding blends to 0).
    BlendBytes(dest.Row(0), src.Row(0), dest.Stride() * static_cast<size_t>(h), keep, take);
    return;
  }
  for (int32_t y = 0; y < h; ++y) BlendBytes(dest.Row(y), src.Row(y), 3 * static_cast<size_t>(w), keep, take);
}

}  // namespace plume
